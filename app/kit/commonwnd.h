#pragma once

#include "commonwndcontainer.h"
#include "commonwnddelegate.h"
#include "commonwndlife.h"
#include "customtitlebarmac.h"
#include "customwindowformac.h"

#include <QFrame>
#include <QGuiApplication>
#include <QScreen>
#include <QStackedLayout>

// Puts a form of type T into a window of its own, with the eye-guard mask over it, sized to
// the form and centred on the screen. T is a widget with a T(QWidget *) constructor and a
// public CommonWndDelegate *m_delegate. The creator owns the container; the window owns the
// form. When the window is destroyed by other means (a delete-on-close window closed), the
// container lives on with no window and its operations do nothing.
template<typename T> class CommonWnd : public CommonWndDelegate, public CommonWndContainer
{
public:
    CommonWnd(CustomWindowType type, bool frameless)
    {
        m_window = new CustomWindowForMac(nullptr, type, frameless);
        auto *area = new QFrame(m_window->getClientContainer());
        auto *stack = new QStackedLayout(area);
        auto *mask = new QFrame(area);
        mask->setObjectName(QStringLiteral("GLOABLE_MASK_STYLE"));
        mask->setStyleSheet(QString::fromLatin1(qgetenv("GLOABLE_MASK_STYLE").constData()));
        mask->setAttribute(Qt::WA_TransparentForMouseEvents);
        stack->setStackingMode(QStackedLayout::StackAll);
        m_client = new T(area);
        // The mask, added first, stays the current widget on top; the form lies beneath it.
        stack->addWidget(mask);
        stack->addWidget(m_client);
        m_client->m_delegate = this;
        m_window->setClient(area);
        m_window->setMinimumSize(withShadow(m_client->minimumSize()));
        m_window->resize(withShadow(m_client->size()));
        centerWnd();
        CommonWndLife::getInstance()->attchWndContainer(this, m_window);
    }

    ~CommonWnd() override
    {
        CommonWndLife::getInstance()->dettachWndContainer(this);
        if (m_window) {
            delete m_window;
            m_window = nullptr;
        }
        m_client = nullptr;
    }

    CustomWindowForMac *getWnd() const { return m_window; }
    T *getClient() const { return m_client; }
    bool isResizable() const { return m_resizable; }

    void showWnd() override
    {
        if (!m_window)
            return;
        if (m_window->windowState() == Qt::WindowMinimized)
            m_window->showNormal();
        else
            m_window->show();
        m_window->raise();
        m_window->activateWindow();
        if (QWidget *top = m_window->window()) {
            top->raise();
            top->activateWindow();
        }
    }
    void hideWnd() override
    {
        if (m_window)
            m_window->hide();
    }
    void closeWnd() override
    {
        if (m_window)
            m_window->close();
    }
    void minimizeWnd() override
    {
        if (m_window)
            m_window->showMinimized();
    }
    void centerWnd() override
    {
        QScreen *screen = QGuiApplication::primaryScreen();
        if (!m_window || !screen)
            return;
        const QRect available = screen->availableGeometry();
        m_window->move(available.left() + (available.width() - m_window->width()) / 2,
                       available.top() + (available.height() - m_window->height()) / 2);
    }
    void setWndSize(int width, int height) override
    {
        if (!m_window)
            return;
        const QSize size = withShadow(QSize(width, height));
        if (m_resizable)
            m_window->resize(size);
        else
            m_window->setFixedSize(size);
    }
    int getWndWidth() override
    {
        if (!m_window)
            return 0;
        const QMargins shadow = m_window->shadowSpace();
        return qMax(0, m_window->width() - shadow.left() - shadow.right());
    }
    int getWndHeight() override
    {
        if (!m_window)
            return 0;
        const QMargins shadow = m_window->shadowSpace();
        return qMax(0, m_window->height() - shadow.top() - shadow.bottom());
    }
    QPoint getWndPos() override { return m_window ? m_window->pos() : QPoint(0, 0); }
    void onWndDestroyed() override { m_window = nullptr; }

    // Title style bits of CustomTitleBarMac; with autoResizable the zoom bit decides whether
    // the window can be resized, else the resizable argument.
    void updateTitleStyle(unsigned style, bool autoResizable, bool resizable)
    {
        if (!m_window || !m_window->getTitleBar())
            return;
        m_window->getTitleBar()->setTitleStyle(style);
        m_resizable = autoResizable ? (style & CustomTitleBarMac::StyleZoom) != 0 : resizable;
        if (!m_resizable) {
            m_window->setFixedSize(m_window->width(), m_window->height());
        } else if (m_window->minimumSize() == m_window->maximumSize()) {
            const QSize fixed = m_window->minimumSize();
            m_window->setMinimumSize(100, 100);
            m_window->setMaximumSize(99999, 99999);
            m_window->resize(fixed);
        }
    }

private:
    QSize withShadow(const QSize &size) const
    {
        const QMargins shadow = m_window->shadowSpace();
        return QSize(size.width() + shadow.left() + shadow.right(),
                     size.height() + shadow.top() + shadow.bottom());
    }

    CustomWindowForMac *m_window = nullptr;
    T *m_client = nullptr;
    bool m_resizable = false;
};
