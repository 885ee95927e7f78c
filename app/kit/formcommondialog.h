#pragma once

#include "commonwnd.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class AnimationDialogPopup;
class CommonDialogWindow;
class QLabel;
class Ui_FormCommonDialog;

// The general dialog frame: a white panel with an optional top bar over any content widget.
// Shown in a window of its own (showModal, showNonModal) or inside its owner with a pop-up
// animation (showModalMobile). Created hidden without a parent; in a window, the window owns
// it. Close the window (or call closeCommonDialog) to be rid of it: deleting the dialog while
// its window exists stops the process.
class FormCommonDialog : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(FormCommonDialog)

public:
    FormCommonDialog(QWidget *owner, bool deleteOnClose);
    ~FormCommonDialog() override;

    void setDialogTitle(const QString &title);
    void setDialogStyleSheet(const QString &styleSheet);
    void setContentWidget(QWidget *content);
    void setContentWidgetFixedSize(const QSize &size);
    void setContentWidgetDefaultSize(const QSize &size);
    void setDialogMinisize(const QSize &size);
    void setTop(bool visible);
    void updateTitleStyle(unsigned style, bool autoResizable, bool resizable);

    void showModal();
    void showNonModal(unsigned style, bool frameless);
    void displayWnd(unsigned style, bool frameless);
    void showModalPC(unsigned style, bool frameless);
    void showModalMobile();
    void updateBackgroundStyleSheet();
    void centerOnModelWindow();
    void setWinFullscreen(bool fullScreen);

    // The dialog's own window once shown in one; null before and after closeCommonDialog.
    QWidget *dialogWindow() const { return m_window; }
    CommonWnd<CommonDialogWindow> *container() const { return m_container.get(); }
    AnimationDialogPopup *popup() const { return m_popup; }
    QWidget *contentWidget() const { return m_content; }
    QLabel *titleLabel() const;

    // Mobile way only: the dialog covers its owner like a page instead of rising in a frame.
    bool m_fullPage = false;

public slots:
    void closeCommonDialog();
    void destroyedNotify(QObject *object = nullptr);
    void dialogSetWindow(QString windowTitle, int windowWidth, int windowHeight);

signals:
    // The dialog is going away without closeCommonDialog.
    void notifDialogClose();

protected:
    bool event(QEvent *event) override;

private:
    QSize withTop(const QSize &size) const;

    std::unique_ptr<Ui_FormCommonDialog> m_ui;
    // Guarded: a window-modal dialog can outlive the owner it stands over.
    QPointer<QWidget> m_owner;
    QWidget *m_window = nullptr;
    std::unique_ptr<CommonWnd<CommonDialogWindow>> m_container;
    QPointer<QWidget> m_content;
    bool m_shownModal = false;
    bool m_topVisible = true;
    bool m_closing = false;
    bool m_nonModal = false;
    bool m_deleteOnClose;
    AnimationDialogPopup *m_popup = nullptr;
};
