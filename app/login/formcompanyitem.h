#pragma once

#include "ihttpkernel.h"

#include <QString>
#include <QWidget>

class CommonRoundHeader;
class CommonTreeViewItem;
class PlatformLabelBig2;
class PlatformPushButtonNormal;
class QVBoxLayout;

// The widget of one school: its logo, name and enter button. It takes the logo from the logo
// cache or downloads it there first; as a display-only card it has no button.
class FormCompanyItem : public QWidget, public CUnknownObject<IHttpKernelObserver>
{
    Q_OBJECT
    Q_DISABLE_COPY(FormCompanyItem)

public:
    explicit FormCompanyItem(QWidget *parent = nullptr);
    ~FormCompanyItem() override;

    void setViewItem(CommonTreeViewItem *item) { m_viewItem = item; }
    void setCompanyName(const QString &name);
    void setLogoUrl(const QString &url, unsigned int id);
    void setEnterBtn(bool enabled, const QString &text);
    void setShowMode();
    // The cache file of a logo URL; empty when its extension may not name a file.
    static QString logoCacheFile(const QString &url);

    void OnHttpComplete(unsigned handle, int error, unsigned requestId, int httpStatus,
                        const char *body, int length, const char *localFile) override;

private slots:
    void on_ClickButton_clicked();

private:
    QVBoxLayout *m_layout;
    QWidget *m_content;
    CommonRoundHeader *m_logo;
    PlatformLabelBig2 *m_name;
    PlatformPushButtonNormal *m_button;
    QString m_logoUrl;
    unsigned m_downloadHandle = 0;
    CommonTreeViewItem *m_viewItem = nullptr;
};
