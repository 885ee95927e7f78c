#pragma once

#include <QWidget>

class QMovie;

// A page with a spinning animation while schools load or a link logs in; the animation runs
// from construction until stop().
class FormLoadingCompany : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(FormLoadingCompany)

public:
    explicit FormLoadingCompany(QWidget *parent = nullptr);

    void start();
    void stop();
    QMovie *movie() const { return m_movie; }

private:
    QMovie *m_movie;
};
