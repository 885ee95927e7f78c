/*
 * Builds a modal box from a set of standard buttons and turns the click that ends it into an int.
 * The constructor makes one push button for each requested value and records it in m_buttons, the
 * map by which the other methods go from button to value and back. A click, whether from the mouse
 * or sent by keyPressEvent, reaches buttonClicked, which stores the value and closes the box.
 * Meanwhile run waits in exec and then returns what was stored.
 */
#include "messagebox.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qcorvane {

namespace {

constexpr int kShadowMargin = 8;
constexpr int kTextSpacing = 16;
constexpr int kButtonSpacing = 10;

} // namespace

// Leaves the label and both layouts null, which is why insertWidget and insertStretch test for a
// row. The other constructor delegates here before it fills the client frame.
Messagebox::Messagebox(QWidget *parent)
    : Dialog(parent, Qt::MSWindowsFixedSizeDialogHint, true, kShadowMargin, 0)
{
}

Messagebox::Messagebox(const QString &title, const QString &text,
                       QMessageBox::StandardButtons buttons,
                       QMessageBox::StandardButton defaultButton, QWidget *parent,
                       const QHash<int, QString> &buttonTexts)
    : Messagebox(parent)
{
    // Must be set before the buttons are made, since standardButtonText looks here for each
    // caption.
    m_buttonTexts = buttonTexts;
    setWindowTitle(title);

    m_contentLayout = new QVBoxLayout(clientFrame());
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    m_contentLayout->setSpacing(0);
    m_textLabel = new QLabel(text, clientFrame());
    m_textLabel->setObjectName(QStringLiteral("text_label"));
    m_textLabel->setWordWrap(true);
    m_textLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop | Qt::AlignVCenter);
    m_textLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_contentLayout->addWidget(m_textLabel);
    m_contentLayout->addSpacing(kTextSpacing);
    auto *row = new QWidget(clientFrame());
    m_contentLayout->addWidget(row);
    m_contentLayout->addStretch(1);

    m_buttonLayout = new QHBoxLayout(row);
    m_buttonLayout->setObjectName(QStringLiteral("button_layout"));
    m_buttonLayout->setContentsMargins(0, 0, 0, 0);
    m_buttonLayout->setSpacing(kButtonSpacing);
    // The standard values are single bits, so doubling visits them one by one, from Ok at 0x400 to
    // RestoreDefaults at 0x8000000. The caller's order of writing has no effect: Cancel | Yes
    // still puts Yes (0x4000) before Cancel (0x400000).
    for (int value = QMessageBox::Ok; value <= QMessageBox::RestoreDefaults; value <<= 1) {
        const auto button = QMessageBox::StandardButton(value);
        if (!buttons.testFlag(button))
            continue;
        auto *pushButton = new QPushButton(standardButtonText(button), row);
        pushButton->setCursor(Qt::PointingHandCursor);
        pushButton->setObjectName(QStringLiteral("normal"));
        m_buttons.insert(pushButton, button);
        m_buttonLayout->addWidget(pushButton);
        connect(pushButton, &QPushButton::clicked, this, &Messagebox::buttonClicked);
        if (button == defaultButton)
            pushButton->setDefault(true);
    }
    // Without a default of its own, a dialog makes its first or its focused button the default,
    // so that Return would press a button the caller did not choose.
    if (!getButton(defaultButton)) {
        // NoButton is not in the map, so a call that leaves the default button out comes here too.
        for (QPushButton *pushButton : m_buttons.keys())
            pushButton->setAutoDefault(false);
    }
}

int Messagebox::run(QWidget *parent, const QString &title, const QString &text,
                    QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton,
                    const QHash<int, QString> &buttonTexts)
{
    // The box lives on the stack for the length of the call. The result is taken from m_result and
    // not from exec, because buttonClicked is what records which button ended the box.
    Messagebox box(title, text, buttons, defaultButton, parent, buttonTexts);
    box.exec();
    return box.m_result;
}

int Messagebox::warning(QWidget *parent, const QString &title, const QString &text,
                        QMessageBox::StandardButtons buttons,
                        QMessageBox::StandardButton defaultButton,
                        const QHash<int, QString> &buttonTexts)
{
    return run(parent, title, text, buttons, defaultButton, buttonTexts);
}

int Messagebox::information(QWidget *parent, const QString &title, const QString &text,
                            QMessageBox::StandardButtons buttons,
                            QMessageBox::StandardButton defaultButton,
                            const QHash<int, QString> &buttonTexts)
{
    return run(parent, title, text, buttons, defaultButton, buttonTexts);
}

int Messagebox::question(QWidget *parent, const QString &title, const QString &text,
                         QMessageBox::StandardButtons buttons,
                         QMessageBox::StandardButton defaultButton,
                         const QHash<int, QString> &buttonTexts)
{
    return run(parent, title, text, buttons, defaultButton, buttonTexts);
}

QHash<int, QString> Messagebox::knownButtonText()
{
    // Translated in the QObject context with "Messagebox" as its disambiguation, unlike the
    // captions below, which use this class's own context; translation files must keep the two
    // apart.
    return { { QMessageBox::Ok, QObject::tr("Known", "Messagebox") } };
}

QPushButton *Messagebox::getButton(QMessageBox::StandardButton button) const
{
    // A search through the map's values; it is unambiguous because the constructor adds each value
    // at most once.
    return m_buttons.key(button, nullptr);
}

QMessageBox::StandardButton Messagebox::standardButton(QPushButton *button) const
{
    // Null, or a button put into the row by insertWidget, is no key of the map and gives NoButton,
    // which is 0.
    return m_buttons.value(button, QMessageBox::NoButton);
}

QString Messagebox::standardButtonText(QMessageBox::StandardButton button) const
{
    // An empty text counts as none given, so a caller cannot blank a caption this way.
    const QString custom = m_buttonTexts.value(button);
    if (!custom.isEmpty())
        return custom;
    switch (button) {
    case QMessageBox::Ok:
        return tr("OK");
    case QMessageBox::Save:
        return tr("Save");
    case QMessageBox::SaveAll:
        return tr("Save All");
    case QMessageBox::Open:
        return tr("Open");
    case QMessageBox::Yes:
        // The ampersands mark Alt shortcuts where the platform has them. The bare letters are
        // handled by keyPressEvent and work even when a custom text has replaced the caption.
        return tr("&Yes");
    case QMessageBox::YesToAll:
        return tr("Yes to &All");
    case QMessageBox::No:
        return tr("&No");
    case QMessageBox::NoToAll:
        return tr("N&o to All");
    case QMessageBox::Abort:
        return tr("Abort");
    case QMessageBox::Retry:
        return tr("Retry");
    case QMessageBox::Ignore:
        return tr("Ignore");
    case QMessageBox::Close:
        return tr("Close");
    case QMessageBox::Cancel:
        return tr("Cancel");
    case QMessageBox::Discard:
        return tr("Discard");
    case QMessageBox::Help:
        return tr("Help");
    case QMessageBox::Apply:
        return tr("Apply");
    case QMessageBox::Reset:
        return tr("Reset");
    case QMessageBox::RestoreDefaults:
        return tr("Restore Defaults");
    default:
        // Reached by NoButton and by combined values.
        return QString();
    }
}

// The index counts the row's items, stretches included, and a negative one appends. The widget
// does not enter m_buttons, so by itself a click on it neither sets the result nor closes the box.
void Messagebox::insertWidget(int index, QWidget *widget)
{
    if (widget && m_buttonLayout)
        m_buttonLayout->insertWidget(index, widget);
}

void Messagebox::insertStretch(int index, int stretch)
{
    if (m_buttonLayout)
        m_buttonLayout->insertStretch(index, stretch);
}

void Messagebox::buttonClicked()
{
    // Stored before close, since closing lets exec return and run read the result. A sender that
    // is not one of the box's buttons gives 0, and the box closes all the same.
    m_result = standardButton(qobject_cast<QPushButton *>(sender()));
    close();
}

void Messagebox::click(QMessageBox::StandardButton button) const
{
    // Pressing the real button sends the key down the same path as the mouse; a button that is
    // absent or disabled does nothing.
    if (QPushButton *pushButton = getButton(button))
        pushButton->click();
}

void Messagebox::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Y:
        click(QMessageBox::Yes);
        break;
    case Qt::Key_N:
        click(QMessageBox::No);
        break;
    // O is the letter marked in the built-in caption "N&o to All", as N already stands for No.
    case Qt::Key_O:
        click(QMessageBox::NoToAll);
        break;
    default:
        break;
    }
    // Matched letters go on to the base class as well, by which time the click may already have
    // closed the box.
    Dialog::keyPressEvent(event);
}

} // namespace qcorvane
