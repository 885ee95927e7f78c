#pragma once

#include "dialog.h"

#include <QHash>
#include <QMap>
#include <QMessageBox>
#include <QString>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace qcorvane {

// The library's modal message box: a fixed-size Dialog with the title in its bar, the text
// and a row of buttons in the order of their standard values. The result is the standard
// value of the button clicked; closing the box otherwise leaves 0. The three static
// functions differ in name only.
class Messagebox : public Dialog
{
    Q_OBJECT
    Q_DISABLE_COPY(Messagebox)

public:
    // buttonTexts: by standard button value, a text for it in place of the built-in one.
    Messagebox(const QString &title, const QString &text, QMessageBox::StandardButtons buttons,
               QMessageBox::StandardButton defaultButton, QWidget *parent = nullptr,
               const QHash<int, QString> &buttonTexts = {});
    // The frame only, without text, buttons or layouts.
    explicit Messagebox(QWidget *parent = nullptr);

    static int warning(QWidget *parent, const QString &title, const QString &text,
                       QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                       QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
                       const QHash<int, QString> &buttonTexts = {});
    static int information(QWidget *parent, const QString &title, const QString &text,
                           QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                           QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
                           const QHash<int, QString> &buttonTexts = {});
    static int question(QWidget *parent, const QString &title, const QString &text,
                        QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
                        const QHash<int, QString> &buttonTexts = {});
    // OK reading "Known", for boxes that only acknowledge.
    static QHash<int, QString> knownButtonText();

    // Null when the box has no such button.
    QPushButton *getButton(QMessageBox::StandardButton button) const;
    // 0 for a button not of this box.
    QMessageBox::StandardButton standardButton(QPushButton *button) const;
    QString standardButtonText(QMessageBox::StandardButton button) const;
    // Into the button row; a null widget, or a box without a row, is ignored.
    void insertWidget(int index, QWidget *widget);
    void insertStretch(int index, int stretch);

public slots:
    void buttonClicked();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    static int run(QWidget *parent, const QString &title, const QString &text,
                   QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton,
                   const QHash<int, QString> &buttonTexts);
    void click(QMessageBox::StandardButton button) const;

    QMap<QPushButton *, QMessageBox::StandardButton> m_buttons;
    QHash<int, QString> m_buttonTexts;
    int m_result = 0;
    QHBoxLayout *m_buttonLayout = nullptr;
    QVBoxLayout *m_contentLayout = nullptr;
    QLabel *m_textLabel = nullptr;
};

} // namespace qcorvane
