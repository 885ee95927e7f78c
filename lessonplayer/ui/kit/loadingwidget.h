#pragma once

#include <QColor>
#include <QFrame>
#include <QSize>
#include <QString>

class QLabel;

namespace qcorvane {

// A coloured frame with a loading animation in its centre; only the frame when the movie path
// is empty. Its users show and hide it.
class LoadingWidget : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY(LoadingWidget)

public:
    LoadingWidget(const QString &moviePath, const QSize &movieSize, const QColor &background,
                  QWidget *parent = nullptr);

    void start();
    void stop();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *m_movieLabel = nullptr;
    QColor m_background;
};

} // namespace qcorvane
