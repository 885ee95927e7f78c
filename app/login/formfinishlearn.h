#pragma once

#include <QWidget>

class ElidedLabel;

// Tells the user that the study at a school is over and offers the other schools.
class FormFinishLearn : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(FormFinishLearn)

public:
    explicit FormFinishLearn(QWidget *parent = nullptr);

    void setFinishedName(const QString &name);

signals:
    void goBack();
    void chooseCompany();

private slots:
    void on_backBtn_clicked();
    void on_pushButton_clicked();

private:
    ElidedLabel *m_name;
};
