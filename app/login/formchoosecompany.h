#pragma once

#include <QWidget>

class CommonTreeView;
class CommonTreeViewItem;
class PlatformLabelBig2;
class QPushButton;

// The school choice page: the schools of the kernel's school store, the current one first
// and selected, with a way to join another. It reads the store once, when made.
class FormChooseCompany : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(FormChooseCompany)

public:
    explicit FormChooseCompany(QWidget *parent = nullptr);

    // The switch dialog has no way back.
    void hideGoBack();
    CommonTreeView *companyList() const { return m_list; }

signals:
    void goBack();
    void choosedCompany(uint32_t uCompanyID);
    void bindCompany();

private slots:
    void on_backBtn_clicked();
    void on_pushButton_clicked();
    void onCompanyItemDBClicked(CommonTreeViewItem *itemSelected);

private:
    void loadCompanyList();

    QPushButton *m_back;
    PlatformLabelBig2 *m_total;
    CommonTreeView *m_list;
};
