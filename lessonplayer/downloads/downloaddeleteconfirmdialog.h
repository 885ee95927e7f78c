#pragma once

#include "dialog.h"

class QCheckBox;

namespace qcorvane {

// Asks before downloads are deleted; "Delete local file", unticked at first, tells whether the
// downloaded data goes with the records.
class DownloadDeleteConfirmDialog : public Dialog
{
    Q_OBJECT
    Q_DISABLE_COPY(DownloadDeleteConfirmDialog)

public:
    DownloadDeleteConfirmDialog(const QString &text, QWidget *parent);

    bool isChecked() const;

private:
    QCheckBox *m_deleteData;
};

} // namespace qcorvane
