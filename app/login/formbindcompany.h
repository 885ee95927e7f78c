#pragma once

#include "ihttpkernel.h"

#include <QWidget>

class DataLoadingSmall;
class FormCompanyItem;
class QLabel;
class QLineEdit;
class QPushButton;

// The join page: the school of an authorization code looked up while the user types and
// shown as a card, then the join with the user's full name. A joined school is added to the
// kernel's school store; the current school stays as it was.
class FormBindCompany : public QWidget, public CUnknownObject<IHttpKernelObserver>
{
    Q_OBJECT
    Q_DISABLE_COPY(FormBindCompany)

public:
    enum FrameState { Normal, Editing, Error };

    explicit FormBindCompany(QWidget *parent = nullptr);
    ~FormBindCompany() override;

    void OnHttpComplete(unsigned handle, int error, unsigned requestId, int httpStatus,
                        const char *body, int length, const char *localFile) override;
    FormCompanyItem *companyCard() const { return m_card; }

signals:
    void goBack();
    void bindSuccess(uint32_t companyID);

private slots:
    void on_backBtn_clicked();
    void on_authCode_textChanged(const QString &text);
    void on_authCode_editingFinished();
    void on_realName_textChanged(const QString &text);
    void on_joinCompany_clicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateJoinButton();
    void setAuthFrame(FrameState state, const QString &message = QString());
    void setNameFrame(bool focused);
    // The card goes at once from sight and later from memory: it is a kernel observer, and
    // this may run inside a kernel completion.
    void removeCard();
    void hideLoading();
    void onLookupComplete(int error, const QByteArray &body);
    void onJoinComplete(int error, const QByteArray &body);
    void toast(const QString &text);

    QWidget *m_authFrame;
    QLineEdit *m_authCode;
    QLabel *m_errorIcon;
    QWidget *m_companyContainer;
    QWidget *m_company;
    QWidget *m_nameFrame;
    QLineEdit *m_realName;
    QPushButton *m_join;
    DataLoadingSmall *m_loading;
    FormCompanyItem *m_card = nullptr;
    unsigned m_lookupHandle = 0;
    unsigned m_joinHandle = 0;
};
