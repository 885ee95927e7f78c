#pragma once

#include <QWidget>

class CompanyListLoader;
class FormBindCompany;
class FormChooseCompany;
class FormLoadingCompany;
class QStackedLayout;

// The switch-school page of a logged-in user: the school list, loaded afresh, a way to join
// another school, and the switch itself, which relaunches the client with a link that logs
// the new instance straight into the chosen school.
class FormChangeCompany : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(FormChangeCompany)

public:
    explicit FormChangeCompany(QWidget *parent = nullptr);

    FormLoadingCompany *loadingPage() const { return m_loading; }
    FormChooseCompany *choosePage() const { return m_choose; }
    FormBindCompany *bindPage() const { return m_bind; }
    QWidget *currentPage() const;

public slots:
    void showChooseCompany();
    void showBindCompany();
    void onSelectedCompany(uint32_t compID);

private:
    void onLoadFinish(CompanyListLoader *loader, bool success);

    QStackedLayout *m_stack;
    FormLoadingCompany *m_loading;
    FormChooseCompany *m_choose = nullptr;
    FormBindCompany *m_bind = nullptr;
};
