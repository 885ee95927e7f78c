#pragma once

#include <QPixmap>
#include <QWidget>

class QLabel;
class QPushButton;

namespace qcorvane {

// The small popup under a note's picture check box that shows the grabbed page picture, with
// a delete button while the mouse is over it. Its pointer and dark ground are painted.
class ImageAddWidget : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(ImageAddWidget)

public:
    explicit ImageAddWidget(QWidget *parent = nullptr);

    void setPixmap(const QPixmap &pixmap);
    QPixmap pixmap() const { return m_pixmap; }

signals:
    void deleteImg();

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_picture;
    QPushButton *m_delete;
    QPixmap m_pixmap;
};

} // namespace qcorvane
