// The student's note list holding 200 notes of 1 to 40 lines, resized 50 times between two
// widths, against a baseline that lays the same 200 texts out in QTextDocuments at the width
// the notes' text gets and cuts each after its third line, side by side in one run, shown
// offscreen. A resize counts until the event loop has nothing left of it. Prints the medians per
// resize; exits non-zero when the list takes more than 1.5 times the baseline.
#include "benchfigures.h"
#include "lessonplayer.h"
#include "notelistitem.h"
#include "notelistwidget.h"
#include "requesttransport.h"
#include "usersettings.h"

#include "initialize.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QStandardPaths>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextLayout>

#include <cstdio>
#include <vector>

namespace {

constexpr int kNotes = 200;
constexpr int kResizes = 50;
constexpr int kHeight = 700;
constexpr int kWidths[] = { 360, 300 };
constexpr double kRatioLimit = 1.5;

// Note i: (i mod 40) + 1 paragraphs, some long enough to wrap.
QString noteText(int i)
{
    QStringList lines;
    for (int line = 0; line <= i % 40; ++line) {
        lines << QStringLiteral("Line %1 of note %2").arg(line).arg(i)
                + QStringLiteral(", with more words to wrap").repeated((i + line) % 4);
    }
    return lines.join(QLatin1Char('\n'));
}

// The raw cut: the text up to the start of its fourth laid-out line.
int rawCut(const QString &text, const QFont &font, int width)
{
    QTextDocument document;
    document.setDefaultFont(font);
    document.setDocumentMargin(0);
    document.setTextWidth(width);
    document.setPlainText(text);
    document.documentLayout()->documentSize();
    int lines = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextLayout *layout = block.layout();
        if (lines + layout->lineCount() > 3)
            return block.position() + layout->lineAt(3 - lines).textStart();
        lines += layout->lineCount();
    }
    return text.size();
}

void settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    if (!kivqplayer::Initialize(QString()))
        return 1;
    int failed = 1;
    {
        qcorvane::UserSettings user;
        qcorvane::RequestTransport transport;
        QWidget window;
        qcorvane::LessonPlayer lessonPlayer(&user, &transport, nullptr, &window);
        lessonPlayer.view()->hide();
        qcorvane::NoteListWidget list(&lessonPlayer, qcorvane::NoteType::Mine, &window);
        QStringList texts;
        for (int i = 0; i < kNotes; ++i) {
            qcorvane::NoteItemData note;
            note.noteId = i + 1;
            note.noteContent = noteText(i);
            texts << note.noteContent;
            list.addItem(note, true);
        }
        list.resize(kWidths[0], kHeight);
        window.resize(kWidths[0], kHeight);
        window.show();
        settle();

        // The width each note's text gets at either width of the list.
        const QList<qcorvane::NoteListItem *> items = list.findChildren<qcorvane::NoteListItem *>();
        auto *browser = items.first()->findChild<QTextBrowser *>("note_item_display_content");
        const QFont font = browser->font();
        int textWidths[2];
        for (int w = 1; w >= 0; --w) {
            list.resize(kWidths[w], kHeight);
            settle();
            textWidths[w] = browser->viewport()->width();
        }

        std::printf("%s\n", benchfigures::machineLoad().c_str());
        std::vector<double> listMs, rawMs;
        int cutSum = 0;
        for (int i = 0; i < kResizes; ++i) {
            const int w = (i + 1) % 2;
            std::int64_t start = benchfigures::nowNs();
            list.resize(kWidths[w], kHeight);
            settle();
            listMs.push_back((benchfigures::nowNs() - start) / 1e6);

            start = benchfigures::nowNs();
            for (const QString &text : qAsConst(texts))
                cutSum += rawCut(text, font, textWidths[w]);
            rawMs.push_back((benchfigures::nowNs() - start) / 1e6);
        }
        const auto listFigure = benchfigures::spread(listMs);
        const auto rawFigure = benchfigures::spread(rawMs);
        std::printf("%d notes, resized %d times between %d and %d pixels (text %d and %d)\n",
                    kNotes, kResizes, kWidths[0], kWidths[1], textWidths[0], textWidths[1]);
        std::printf("note list: %s per resize\n",
                    benchfigures::describe(listFigure, "ms", 2).c_str());
        std::printf("raw QTextDocument cut (baseline): %s per resize\n",
                    benchfigures::describe(rawFigure, "ms", 2).c_str());
        const double ratio = listFigure.median / rawFigure.median;
        const bool laidOut = items.size() == kNotes && textWidths[0] > textWidths[1] && cutSum > 0;
        std::printf("ratio %.3f (limit %.1f)%s\n", ratio, kRatioLimit,
                    laidOut ? "" : "; the notes were not laid out");
        std::printf("%s\n", benchfigures::machineLoad().c_str());
        failed = ratio <= kRatioLimit && laidOut ? 0 : 1;
    }
    kivqplayer::UnInitialize();
    return failed;
}
