/*
 * Wraps a lesson view built from the facade's private parts and registers it with the facade.
 * Full-screen changes and download requests come out as this widget's own signals, while study
 * results go to the facade.
 */
#include "corvanewidget.h"

#include "corvane.h"
#include "corvane_p.h"
#include "corvaneview.h"
#include "utility.h"

#include <QVBoxLayout>

namespace qcorvane {

CorvaneWidget::CorvaneWidget(Corvane *corvane, QWidget *parent)
    : QFrame(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    CorvanePrivate *d = corvane->d.get();
    m_view = new CorvaneView(d->userSettings, d->transport, d->downloads, this);
    layout->addWidget(m_view);
    d->view = m_view;

    connect(m_view, &CorvaneView::fullScreenChanged, this, &CorvaneWidget::fullScreenChanged);
    connect(m_view, &CorvaneView::viewDownloadsRequested, this,
            &CorvaneWidget::viewDownloadsRequested);
    connect(m_view, &CorvaneView::studyProgressSubmitted, corvane,
            &Corvane::studyProgressSubmitted);
    connect(m_view, &CorvaneView::studyResultSubmitted, corvane, &Corvane::studyResultSubmitted);
    // Set on the outer frame, so the style sheet also reaches the view and its child widgets.
    setStyleSheet(utility::getStyleSheet(QStringLiteral(":/corvane/qss/style")));
}

CorvaneWidget::~CorvaneWidget() = default;

void CorvaneWidget::setFullScreen(bool fullScreen)
{
    m_view->setFullScreen(fullScreen);
}

} // namespace qcorvane
