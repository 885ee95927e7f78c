#pragma once

#include <QPushButton>

namespace qcorvane {

// The round button of a downloading row: the picture of what a click does, and while a lesson
// downloads or is paused the share received as a green arc that ends at twelve o'clock.
class DownloadStatusButton : public QPushButton
{
    Q_OBJECT
    Q_DISABLE_COPY(DownloadStatusButton)

public:
    explicit DownloadStatusButton(QWidget *parent = nullptr);

    // status: a LessonDownload::Status, 0 for nothing; percent is clamped to 0..100.
    void setStatus(int status, int percent);
    int status() const { return m_status; }
    int percent() const { return m_percent; }

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    int m_status = 0;
    int m_percent = 0;
    bool m_hovered = false;
};

} // namespace qcorvane
