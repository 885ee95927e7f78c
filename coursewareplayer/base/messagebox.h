#pragma once

#include <QHash>
#include <QMessageBox>

namespace kivqbase {

// The library's modal message box.
class Messagebox : public QMessageBox
{
    Q_OBJECT
    Q_DISABLE_COPY(Messagebox)

public:
    using QMessageBox::QMessageBox;

    // A modal warning box; `buttonTexts` renames standard buttons (by their value). Returns
    // the button the user chose, the escape button when the box was closed, or NoButton.
    static StandardButton warning(QWidget *parent, const QString &title, const QString &text,
                                  StandardButtons buttons = Ok,
                                  StandardButton defaultButton = NoButton,
                                  const QHash<int, QString> &buttonTexts = {});
};

} // namespace kivqbase
