/*
 * Builds a message with two buttons and turns a click or the Return key into one clicked() signal
 * followed by closing. Both buttons meet in answer(), and keyPressEvent() reaches it by clicking
 * the second button.
 */
#include "floatmessagebox.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kivqbase {

FloatMessageBox::FloatMessageBox(QWidget *parent)
    : QFrame(parent)
    , m_text(new QLabel(this))
    , m_first(new QPushButton(this))
    , m_second(new QPushButton(this))
{
    setObjectName(QStringLiteral("float_message_box"));
    // A plain frame takes no focus by default, and without focus it would get no keys of its own.
    setFocusPolicy(Qt::StrongFocus);
    m_text->setObjectName(QStringLiteral("message"));
    m_text->setWordWrap(true);
    m_text->setAlignment(Qt::AlignCenter);
    m_first->setObjectName(QStringLiteral("first_btn"));
    m_second->setObjectName(QStringLiteral("second_btn"));
    for (QPushButton *button : { m_first, m_second })
        button->setFlat(true);
    // Outside a QDialog this flag does not bind Return to the button; keyPressEvent() does that.
    m_second->setDefault(true);
    connect(m_first, &QPushButton::clicked, this, [this] { answer(true); });
    connect(m_second, &QPushButton::clicked, this, [this] { answer(false); });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_first);
    buttons->addWidget(m_second);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(m_text);
    layout->addLayout(buttons);
    layout->addStretch();
}

void FloatMessageBox::setText(const QString &text)
{
    m_text->setText(text);
}

void FloatMessageBox::setButtonTexts(const QString &first, const QString &second)
{
    m_first->setText(first);
    m_second->setText(second);
}

void FloatMessageBox::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return m_second->click();
    QFrame::keyPressEvent(event);
}

void FloatMessageBox::answer(bool first)
{
    // Emitted before close(), so a directly connected slot runs while the box is still open.
    emit clicked(first);
    close();
}

} // namespace kivqbase
