#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The kernel's message box. showModal() shows it window-modal and returns at once; the answer
// arrives as onEndByClickedYes or onEndByClickedNo (the buttons "yes" and "no"; an Alert has
// "yes" only), after which the box deletes itself later. Closing it counts as "no".
class CommonMessageBox : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(CommonMessageBox)

public:
    // The box types the application shows: a question to answer, a step to confirm, a warning,
    // and an alert with its one button.
    enum Type { Question = 1, Confirmation = 2, Warning = 4, Alert = 5 };

    CommonMessageBox(QWidget *parent, int type);

    int type() const { return m_type; }
    void setText(const QString &text, bool richText = false);
    void setTitle(const QString &title);
    // Texts in place of "OK" and "Cancel"; an empty one takes its button away.
    void setButtonTexts(const QString &yes, const QString &no);
    void showModal();

signals:
    void onEndByClickedYes(bool checked);
    void onEndByClickedNo(bool checked);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void answer(bool yes);

    int m_type;
    QLabel *m_title;
    QLabel *m_text;
    QPushButton *m_yes;
    QPushButton *m_no = nullptr;
    bool m_answered = false;
};
