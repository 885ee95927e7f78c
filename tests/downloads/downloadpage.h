#pragma once

#include "downloaddeleteconfirmdialog.h"
#include "lessondownloadedlistview.h"
#include "lessondownloadedlistviewitem.h"
#include "lessondownloadlistview.h"
#include "lessondownloadlistviewitem.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

// The rows of the download page as a student reads and clicks them.
inline qcorvane::LessonDownloadListViewItem *downloadingRow(qcorvane::LessonDownloadListView *list,
                                                            int lessonId)
{
    for (qcorvane::LessonDownloadListViewItem *row : list->items()) {
        if (row->lessonId() == lessonId)
            return row;
    }
    return nullptr;
}

inline qcorvane::LessonDownloadedListViewItem *
downloadedRow(qcorvane::LessonDownloadedListView *list, int lessonId)
{
    for (qcorvane::LessonDownloadedListViewItem *row : list->lessonItems()) {
        if (row->lessonId() == lessonId)
            return row;
    }
    return nullptr;
}

inline QString labelText(QWidget *row, const char *name)
{
    auto *label = row ? row->findChild<QLabel *>(name) : nullptr;
    return label ? label->text() : QStringLiteral("<none>");
}

inline void click(QWidget *row, const char *name)
{
    auto *button = row->findChild<QPushButton *>(name);
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
}

// Answers the delete confirmation through its own buttons once it is the active modal widget:
// "cancel", "keep" (Delete, the box unticked) or "delete" (Delete, the box ticked). The
// question it asked lands in *question.
class ConfirmAnswer : public QObject
{
public:
    ConfirmAnswer(const QString &answer, QString *question)
    {
        auto *poll = new QTimer(this);
        connect(poll, &QTimer::timeout, this, [=] {
            auto *dialog = qobject_cast<qcorvane::DownloadDeleteConfirmDialog *>(
                QApplication::activeModalWidget());
            if (!dialog)
                return;
            poll->stop();
            *question = dialog->findChild<QLabel *>("label")->text();
            dialog->findChild<QCheckBox *>("download")->setChecked(answer == "delete");
            QTest::mouseClick(
                dialog->findChild<QPushButton *>(answer == "cancel" ? "cancel" : "confirm"),
                Qt::LeftButton);
        });
        poll->start(0);
    }
};
