/*
 * Lays out a named icon frame and a translated text side by side in a Toast shown for 3000 ms; the
 * text takes the spare width.
 */
#include "lessondownloadfinishtoast.h"

#include <QHBoxLayout>
#include <QLabel>

namespace qcorvane {

LessonDownloadFinishToast::LessonDownloadFinishToast(QWidget *parent)
    : Toast(3000, parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(32, 0, 32, 0);
    layout->setSpacing(12);
    auto *icon = new QFrame(this);
    icon->setObjectName(QStringLiteral("icon"));
    auto *text = new QLabel(tr("Download finished"), this);
    text->setObjectName(QStringLiteral("text"));
    layout->addWidget(icon);
    layout->addWidget(text, 1);
}

} // namespace qcorvane
