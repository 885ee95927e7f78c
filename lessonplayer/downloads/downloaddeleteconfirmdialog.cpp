/*
 * Builds a small question dialog with a tick box, and ends it with accept for the delete button or
 * reject for the close and cancel buttons. The caller runs exec, goes on only when the result is
 * Accepted, and then reads isChecked while the dialog object still exists.
 */
#include "downloaddeleteconfirmdialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qcorvane {

namespace {

// The object name is what style sheets can select the button by; the parent owns the button.
QPushButton *flatButton(const QString &name, const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setFlat(true);
    return button;
}

} // namespace

DownloadDeleteConfirmDialog::DownloadDeleteConfirmDialog(const QString &text, QWidget *parent)
    : Dialog(parent, Qt::MSWindowsFixedSizeDialogHint, false, 4, 44)
{
    QFrame *client = clientFrame();
    auto *layout = new QVBoxLayout(client);
    layout->setContentsMargins(52, 16, 18, 30);
    layout->setSpacing(0);
    QPushButton *close = flatButton(QStringLiteral("dialog_close"), QString(), client);
    layout->addWidget(close, 0, Qt::AlignRight);
    layout->addSpacing(14);
    auto *label = new QLabel(text, client);
    label->setObjectName(QStringLiteral("label"));
    layout->addWidget(label, 0, Qt::AlignLeft | Qt::AlignVCenter);
    layout->addSpacing(16);
    m_deleteData = new QCheckBox(tr("Delete local file"), client);
    m_deleteData->setObjectName(QStringLiteral("download"));
    layout->addWidget(m_deleteData);
    // Takes the spare height, which keeps the button row at the bottom.
    layout->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(18);
    QPushButton *confirm = flatButton(QStringLiteral("confirm"), tr("Delete"), client);
    QPushButton *cancel = flatButton(QStringLiteral("cancel"), tr("Cancel"), client);
    buttons->addWidget(confirm);
    buttons->addWidget(cancel);
    // Takes the spare width, so both buttons stay at the left.
    buttons->addStretch();
    layout->addLayout(buttons);
    resize(370, 200);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(confirm, &QPushButton::clicked, this, &QDialog::accept);
}

// Reads the live box and takes no account of how the dialog ended, so the answer counts only after
// an accept.
bool DownloadDeleteConfirmDialog::isChecked() const
{
    return m_deleteData->isChecked();
}

} // namespace qcorvane
