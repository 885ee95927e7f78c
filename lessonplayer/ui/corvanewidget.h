#pragma once

#include "corvane_sdk_export.h"

#include <QFrame>

namespace qcorvane {

class Corvane;
class CorvaneView;

// The lesson screen a host shows for a facade: the lesson view over the facade's settings,
// service client and download list, with the library's style sheet from the host's resource
// tree ":/corvane/qss/style". The facade's lesson commands go to the newest widget made for
// it. The facade must outlive the widget. GUI thread.
class CORVANE_SDK_EXPORT CorvaneWidget : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY(CorvaneWidget)

public:
    CorvaneWidget(Corvane *corvane, QWidget *parent = nullptr);
    ~CorvaneWidget() override;

    void setFullScreen(bool fullScreen);

signals:
    void fullScreenChanged(bool fullScreen);
    // The student asked to see the download list.
    void viewDownloadsRequested();

private:
    CorvaneView *m_view;
};

} // namespace qcorvane
