/*
 * Builds a dialog whose buttons and close event all lead to one private method, which lets the
 * first answer through and drops later ones. That method journals the answer, hides the box,
 * schedules its deletion and then emits the matching signal. Texts and titles should be set before
 * showModal(), which journals what the labels hold at that moment. Since the box deletes itself,
 * it must be created with new.
 */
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
    , m_yes(new QPushButton(tr("OK"), this))
{
    setObjectName(QStringLiteral("CommonMessageBox"));
    m_title->setObjectName(QStringLiteral("title"));
    m_text->setObjectName(QStringLiteral("text"));
    m_text->setWordWrap(true);
    m_yes->setObjectName(QStringLiteral("yes"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    // An Alert leaves m_no null, which is why setButtonTexts() tests it before use.
    if (type != Alert) {
        m_no = new QPushButton(tr("Cancel"), this);
        m_no->setObjectName(QStringLiteral("no"));
        buttons->addWidget(m_no);
        connect(m_no, &QPushButton::clicked, this, [this] { answer(false); });
    }
    buttons->addWidget(m_yes);
    connect(m_yes, &QPushButton::clicked, this, [this] { answer(true); });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_title);
    layout->addWidget(m_text);
    layout->addLayout(buttons);
}

void CommonMessageBox::setText(const QString &text, bool richText)
{
    // The format is always set outright, so QLabel does not guess it: by default, markup in the
    // text appears as typed.
    m_text->setTextFormat(richText ? Qt::RichText : Qt::PlainText);
    m_text->setText(text);
}

void CommonMessageBox::setTitle(const QString &title)
{
    m_title->setText(title);
    setWindowTitle(title);
}

void CommonMessageBox::setButtonTexts(const QString &yes, const QString &no)
{
    m_yes->setText(yes);
    // For example, "Retry" with an empty second text leaves a single button, while a later call
    // with both texts brings the other back. An Alert ignores the second text.
    m_yes->setVisible(!yes.isEmpty());
    if (m_no) {
        m_no->setText(no);
        m_no->setVisible(!no.isEmpty());
    }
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
    // Does nothing if a button has already answered.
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
    // The deletion waits for the event loop, so the box is still alive while the slots of the
    // signals below run.
    deleteLater();
    // The argument is true in both signals; which signal arrives tells the answer.
    if (yes)
        emit onEndByClickedYes(true);
    else
        emit onEndByClickedNo(true);
}
