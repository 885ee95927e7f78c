#pragma once

#include <QLabel>
#include <QPoint>
#include <QString>

namespace qcorvane {

// A label that cuts its text at the right, with an ellipsis, to its maximum width, keeps the
// whole text as its tooltip, and tells a left click.
class Label : public QLabel
{
    Q_OBJECT
    Q_DISABLE_COPY(Label)

public:
    explicit Label(const QString &text = QString(), QWidget *parent = nullptr);

    // Shown within the maximum width, again on every resize.
    void setText(const QString &text);
    // text when it fits width, else the whole text cut to width.
    void setDisplayText(const QString &text, int width);

signals:
    // A left press and its release less than the drag distance apart.
    void clicked();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString m_fullText;
    bool m_pressed = false;
    QPoint m_pressPosition;
};

} // namespace qcorvane
