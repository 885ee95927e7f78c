/*
 * Builds a warning box, renames its buttons, runs it and maps the clicked button back to its
 * standard value.
 */
#include "messagebox.h"

#include <QAbstractButton>

namespace kivqbase {

Messagebox::StandardButton Messagebox::warning(QWidget *parent, const QString &title,
                                               const QString &text, StandardButtons buttons,
                                               StandardButton defaultButton,
                                               const QHash<int, QString> &buttonTexts)
{
    Messagebox box(Warning, title, text, buttons, parent);
    box.setDefaultButton(defaultButton);
    for (auto it = buttonTexts.constBegin(); it != buttonTexts.constEnd(); ++it) {
        // button() gives null for a button that is not in `buttons`, so its text is passed over.
        if (QAbstractButton *button = box.button(StandardButton(it.key())))
            button->setText(it.value());
    }
    box.exec();
    return box.standardButton(box.clickedButton());
}

} // namespace kivqbase
