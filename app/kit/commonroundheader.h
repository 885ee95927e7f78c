#pragma once

#include <QPixmap>
#include <QWidget>

// A picture file (an avatar, a school logo) clipped to a circle at the widget's pixel
// density; without a picture it paints its style-sheet background. Clicks of any button are
// reported.
class CommonRoundHeader : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(CommonRoundHeader)

public:
    explicit CommonRoundHeader(QWidget *parent = nullptr);

    // The same path again changes nothing unless forced; the file is read at the next paint.
    void setHeadImage(const QString &path, bool force = false);
    QString headImage() const { return m_imagePath; }
    const QPixmap &roundPixmap() const { return m_roundPixmap; }

public slots:
    void onPixmapLoadFromFile(int taskId, QPixmap pixmap);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    int m_loadId = -1;
    QString m_imagePath;
    QPixmap m_sourcePixmap;
    QPixmap m_roundPixmap;
};
