/*
 * Lays out a toast with an icon on the left and two rows of text on the right. Clicking the link
 * only emits viewDownloadsRequested; showing the downloads is left to whoever is connected.
 */
#include "classaddtodownloadlisttoast.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qcorvane {

ClassAddToDownloadListToast::ClassAddToDownloadListToast(QWidget *parent)
    : Toast(3000, parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(30);
    // No picture or size is set here; the object name is what a style sheet can select it by.
    auto *icon = new QFrame(this);
    icon->setObjectName(QStringLiteral("icon"));
    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(15);
    auto *added = new QLabel(tr("Added to list"), this);
    added->setObjectName(QStringLiteral("added"));
    // One line: "Goto", the link, "tab to view".
    auto *line = new QHBoxLayout;
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(1);
    auto *before = new QLabel(tr("Goto"), this);
    before->setObjectName(QStringLiteral("tab"));
    auto *link = new QPushButton(tr("Download"), this);
    link->setObjectName(QStringLiteral("download"));
    link->setFlat(true);
    auto *after = new QLabel(tr("tab to view"), this);
    after->setObjectName(QStringLiteral("tab"));
    line->addWidget(before);
    line->addWidget(link);
    line->addWidget(after);
    // This stretch and the one below the rows share the spare height evenly, which keeps the text
    // centred; the outer layout does the same with the spare width.
    texts->addStretch();
    texts->addWidget(added);
    texts->addLayout(line);
    texts->addStretch();
    layout->addStretch();
    layout->addWidget(icon);
    layout->addLayout(texts);
    layout->addStretch();
    // Signal joined to signal: the click is passed on with no slot between.
    connect(link, &QPushButton::clicked, this,
            &ClassAddToDownloadListToast::viewDownloadsRequested);
}

} // namespace qcorvane
