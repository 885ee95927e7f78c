#include "commonmessagebox.h"

#include "journal.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CommonMessageBox::CommonMessageBox(QWidget *parent, int type)
    : QDialog(parent)
    , m_type(type)
    , m_title(new QLabel(this))
    , m_text(new QLabel(this))
{
    setObjectName(QStringLiteral("CommonMessageBox"));
    m_title->setObjectName(QStringLiteral("title"));
    m_text->setObjectName(QStringLiteral("text"));
    m_text->setWordWrap(true);
    auto *yes = new QPushButton(tr("OK"), this);
    yes->setObjectName(QStringLiteral("yes"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    if (type != 5) {
        auto *no = new QPushButton(tr("Cancel"), this);
        no->setObjectName(QStringLiteral("no"));
        buttons->addWidget(no);
        connect(no, &QPushButton::clicked, this, [this] { answer(false); });
    }
    buttons->addWidget(yes);
    connect(yes, &QPushButton::clicked, this, [this] { answer(true); });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_title);
    layout->addWidget(m_text);
    layout->addLayout(buttons);
}

void CommonMessageBox::setText(const QString &text, bool richText)
{
    m_text->setTextFormat(richText ? Qt::RichText : Qt::PlainText);
    m_text->setText(text);
}

void CommonMessageBox::setTitle(const QString &title)
{
    m_title->setText(title);
    setWindowTitle(title);
}

void CommonMessageBox::showModal()
{
    outside::Journal::record(QStringLiteral("kernel"),
                             QStringLiteral("CommonMessageBox::showModal"),
                             { QString::number(m_type), m_title->text(), m_text->text() });
    // open() is window-modal and never runs a loop of its own.
    open();
}

void CommonMessageBox::closeEvent(QCloseEvent *event)
{
    event->accept();
    answer(false);
}

void CommonMessageBox::answer(bool yes)
{
    if (m_answered)
        return;
    m_answered = true;
    outside::Journal::record(QStringLiteral("kernel"),
                             yes ? QStringLiteral("onEndByClickedYes")
                                 : QStringLiteral("onEndByClickedNo"),
                             { QString::number(m_type) });
    hide();
    deleteLater();
    if (yes)
        emit onEndByClickedYes(true);
    else
        emit onEndByClickedNo(true);
}
