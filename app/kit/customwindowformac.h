#pragma once

#include <QMargins>
#include <QPointer>
#include <QWidget>

class CustomTitleBarMac;
class QScreen;

// Kept by the window; no behaviour depends on it.
enum CustomWindowType { CustomWindowTypeNormal = 0, CustomWindowTypeForm = 1 };

// A top-level window with the title area of CustomTitleBarMac and a client area; it can show
// one widget full screen and give it back. Command-W (Ctrl+W) closes it.
class CustomWindowForMac : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(CustomWindowForMac)

public:
    // parent is not used: the window is always top-level.
    CustomWindowForMac(QWidget *parent, CustomWindowType type, bool frameless);
    ~CustomWindowForMac() override;

    CustomTitleBarMac *getTitleBar() const { return m_titleBar; }
    QWidget *getClientContainer() { return this; }
    void setClient(QWidget *client);
    QMargins shadowSpace() const { return QMargins(0, 0, 0, 0); }
    CustomWindowType windowType() const { return m_type; }
    QWidget *acceleratedContainer() const { return m_accelerated; }

    void doFullScreenWidget(QWidget *widget, QWidget *home);
    void cancelFullScreenWidget(QWidget *widget, QWidget *home);
    bool isFullScreenWidget() const { return m_fullScreenContainer; }

public slots:
    void screenChanged(QScreen *screen);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void adjustFullScreenContainer();
    // Whether widget is the full-screen one (none when that is gone).
    bool isCurrentFullScreenWidget(const QWidget *widget) const;

    CustomWindowType m_type;
    bool m_frameless;
    QWidget *m_accelerated = nullptr;
    CustomTitleBarMac *m_titleBar = nullptr;
    bool m_firstShowPending = true;
    QPointer<QWidget> m_client;
    bool m_fullScreenActive = false;
    QPointer<QWidget> m_fullScreenContainer;
    QPointer<QWidget> m_fullScreenWidget;
    QPointer<QWidget> m_fullScreenHome;
};
