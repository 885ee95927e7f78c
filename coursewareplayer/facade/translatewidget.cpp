/*
 * Runs the dictionary popup: it looks up a text, shows the entries one at a time and offers to add
 * the word to a notebook or open it on the dictionary site. translate sends the lookup,
 * onTranslate turns the reply into entries or an error text, and showing an entry starts a
 * notebook check whose answer picks the add or the view button. Lookup, check and add share one
 * request slot, m_pending, so starting one drops the one before. Hiding the popup cancels the
 * request and clears the content.
 */
#include "translatewidget.h"

#include "loading/requesttransport.h"
#include "logstream.h"
#include "player.h"
#include "playersettings.h"
#include "redaction.h"
#include "request.h"
#include "response.h"
#include "serviceenvironments.h"
#include "toastlabel.h"
#include "translateentrywidget.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace kivqplayer {

namespace {

const QString kTargetLang = QStringLiteral("cn");
constexpr int kToastMs = 2000;
// Read in two replies: for a check it means the word is in the notebook, for an add that it was
// there already.
constexpr int kInNotebook = 1;
constexpr int kAddFailed = -1;
// The service reads this as no answer to show; the popup keeps its visibility.
constexpr int kKeepHidden = 10003;
// The wide border is for the error page, where the find button stands alone in its row.
const char kNarrowFind[] = "border-left-width:19px;";
const char kWideFind[] = "border-left-width:86px;";

QPushButton *flatButton(const QString &name, const QString &text = QString())
{
    auto *button = new QPushButton(text);
    button->setObjectName(name);
    button->setFlat(true);
    button->setDefault(false);
    button->setAutoDefault(false);
    return button;
}

// A button that sits in a frame of its own, without a layout, so the style sheet places it.
QFrame *framedButton(const QString &frameName, QPushButton *button)
{
    auto *frame = new QFrame;
    frame->setObjectName(frameName);
    button->setParent(frame);
    return frame;
}

// The reply's "data" as an object with members, else none.
QJsonObject dataObject(const kivqbase::Response &response)
{
    return response.data.isObject() ? response.data.toObject() : QJsonObject();
}

} // namespace

TranslateWidget::TranslateWidget(Player *player, RequestTransport *transport, QWidget *parent)
    : QFrame(parent)
    , m_player(player)
    , m_transport(transport)
    , m_background(new QFrame(this))
    , m_area(new QScrollArea)
    , m_error(new QLabel)
{
    m_background->setObjectName(QStringLiteral("background"));
    auto *client = new QFrame(this);
    client->setObjectName(QStringLiteral("client"));
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The background frame stays out of the layout and is sized in resizeEvent, so it can lie
    // behind the client over the full area.
    outer->addWidget(client);

    m_area->setObjectName(QStringLiteral("area"));
    m_area->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_area->setAutoFillBackground(false);
    m_area->viewport()->setAutoFillBackground(false);
    m_area->hide();
    m_entryView = new TranslateEntryWidget(client);
    // The scroll area takes ownership of the view. It does not resize its widget by default, so
    // resizeViewToContent does that.
    m_area->setWidget(m_entryView);

    m_error->setObjectName(QStringLiteral("err_text"));
    m_error->setWordWrap(true);
    m_error->setAlignment(Qt::AlignCenter);
    m_error->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    auto *column = new QVBoxLayout(client);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(buildTitle());
    column->addWidget(m_area, 1);
    // The area and the error label have the same stretch and take turns being visible, so either
    // one fills the middle of the popup.
    column->addWidget(m_error, 1);
    column->addLayout(buildButtons());
    // Has to follow buildButtons, which creates the button.
    m_findWord->setStyleSheet(QLatin1String(kNarrowFind));
}

QFrame *TranslateWidget::buildTitle()
{
    auto *title = new QFrame;
    title->setObjectName(QStringLiteral("title"));
    m_previous = flatButton(QStringLiteral("previous"));
    m_next = flatButton(QStringLiteral("next"));
    m_title = new QLabel;
    m_title->setObjectName(QStringLiteral("title_text"));
    m_title->setAlignment(Qt::AlignCenter);
    connect(m_previous, &QPushButton::clicked, this, &TranslateWidget::onPreviousClicked);
    connect(m_next, &QPushButton::clicked, this, &TranslateWidget::onNextClicked);
    auto *row = new QHBoxLayout(title);
    row->setContentsMargins(4, 0, 4, 0);
    row->setSpacing(0);
    row->addWidget(framedButton(QStringLiteral("previous_frame"), m_previous), 0);
    row->addWidget(m_title, 1);
    row->addWidget(framedButton(QStringLiteral("next_frame"), m_next), 0);
    return title;
}

QLayout *TranslateWidget::buildButtons()
{
    m_viewWord = flatButton(QStringLiteral("view_word"), tr("View Word"));
    m_viewWord->hide();
    m_addWord = flatButton(QStringLiteral("add_word"), tr("Add Word"));
    m_findWord = flatButton(QStringLiteral("find_word"), tr("Find Word"));
    connect(m_addWord, &QPushButton::clicked, this, &TranslateWidget::addNewWord);
    connect(m_findWord, &QPushButton::clicked, this, &TranslateWidget::findWord);
    connect(m_viewWord, &QPushButton::clicked, this, &TranslateWidget::viewWord);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_viewWord);
    row->addWidget(m_addWord);
    row->addWidget(m_findWord);
    return row;
}

QString TranslateWidget::toDictionaryLang(const QString &lang)
{
    static const QHash<QString, QString> codes {
        { QStringLiteral("en"), QStringLiteral("en") },
        { QStringLiteral("jp"), QStringLiteral("jp") },
        { QStringLiteral("fr"), QStringLiteral("fr") },
        { QStringLiteral("ge"), QStringLiteral("de") },
        { QStringLiteral("sp"), QStringLiteral("es") },
    };
    // The courseware's ge becomes de and sp becomes es; a code outside the table, such as cn,
    // passes through unchanged.
    return codes.value(lang, lang);
}

QString TranslateWidget::sourceLang() const
{
    return toDictionaryLang(m_player->settings()->coursewareLang());
}

void TranslateWidget::translate(const QString &text)
{
    // Clears the old result even when the new text is empty, in which case nothing is requested.
    cancel();
    if (text.isEmpty() || !m_transport)
        return;
    // Kept for the error page's title and for findWord when there is no entry to take the word
    // from.
    m_text = text;
    // The handler is passed by name, so the string has to change together with the method; the
    // same holds for onCheck and onAddNewWord.
    m_pending = m_transport->translate(sourceLang(), toDictionaryLang(kTargetLang), text, this,
                                       "onTranslate");
}

void TranslateWidget::cancelPending()
{
    if (m_pending != 0 && m_transport)
        m_transport->cancelRequest(m_pending);
    // 0 stands for no request. Resetting it also makes takePending turn away a reply that still
    // arrives for the dropped request.
    m_pending = 0;
}

bool TranslateWidget::takePending(const kivqbase::Request &request)
{
    // With 8 pending, a late reply to request 7 is ignored. Testing for 0 first keeps a reply
    // numbered 0 from matching while nothing is awaited.
    if (m_pending == 0 || request.seq != m_pending)
        return false;
    // Freed before the handler goes on, because the handler may start the next request, as
    // onTranslate does through checkWord.
    m_pending = 0;
    return true;
}

// Back to the blank state, used before a new lookup and on hiding. Clearing the entry view also
// silences a pronunciation that is playing, and the empty error label fills the space of the
// hidden area.
void TranslateWidget::cancel()
{
    cancelPending();
    m_previous->hide();
    m_next->hide();
    m_area->hide();
    m_entryView->clear();
    m_viewWord->hide();
    m_addWord->hide();
    m_addWord->setEnabled(true);
    m_findWord->setStyleSheet(QLatin1String(kNarrowFind));
    m_error->clear();
    m_error->show();
    m_index = 0;
    m_entries.clear();
}

void TranslateWidget::onTranslate(const kivqbase::Request &request,
                                  const kivqbase::Response &response)
{
    if (!takePending(request))
        return;
    // The message is the service's text: any link in it is cut down to its shape.
    kivqbase::logStream(0) << "kivplayer: translate error:" << response.status
                           << kivcommon::redaction::text(response.message);
    if (response.status != kivqbase::Response::Success) {
        setContent(response.status == kivqbase::Response::NetworkError ? NoNetwork : NotFound);
    } else {
        QList<TranslatEntry> entries;
        for (const QJsonValue &entry :
             dataObject(response).value(QLatin1String("entries")).toArray())
            entries.append(TranslatEntry::fromJson(entry));
        // A successful reply without entries, or whose data is not an object, gives an empty list
        // here and ends as the not-found page.
        setContent(entries);
    }
    // The content is set first, so the popup appears already filled. A reply with kKeepHidden
    // still sets the not-found page but does not bring the popup up.
    if (response.status != kKeepHidden)
        show();
}

// The error page: the title repeats the looked-up text, and finding it on the site is the one
// action left. A code other than the two below keeps the label's former text.
void TranslateWidget::setContent(int code)
{
    m_previous->hide();
    m_next->hide();
    m_area->hide();
    m_viewWord->hide();
    m_addWord->hide();
    m_findWord->setStyleSheet(QLatin1String(kWideFind));
    m_title->setText(m_text);
    if (code == NoNetwork)
        m_error->setText(tr("Network is not connected, please connect to the Internet"));
    else if (code == NotFound)
        m_error->setText(tr("Sorry, Unable to find"));
    m_error->show();
}

void TranslateWidget::setContent(const QList<TranslatEntry> &entries)
{
    if (entries.isEmpty())
        return setContent(NotFound);
    // Kept as a copy of its own because the notebook answers are written into the entries later.
    m_entries = entries;
    m_index = 0;
    m_previous->hide();
    m_next->setVisible(m_entries.size() >= 2);
    m_error->hide();
    m_viewWord->hide();
    // Adding is offered until the check answers; onCheck then switches to the view button if the
    // word is in the notebook.
    m_addWord->show();
    m_addWord->setEnabled(true);
    m_findWord->setStyleSheet(QLatin1String(kNarrowFind));
    m_area->verticalScrollBar()->setValue(0);
    m_title->setText(m_entries.first().queryWord);
    m_entryView->setEntry(m_entries.first());
    m_area->show();
    // The area has just been shown and the popup may not be on screen yet, so its size is read
    // after a turn of the event loop.
    QTimer::singleShot(1, this, &TranslateWidget::resizeViewToContent);
    checkWord();
}

void TranslateWidget::onPreviousClicked()
{
    if (m_index <= 0)
        return;
    --m_index;
    showCurrentEntry();
}

void TranslateWidget::onNextClicked()
{
    // Holds for an empty list too: the size is signed, so index 0 is compared with -1 and the
    // method returns.
    if (m_index >= m_entries.size() - 1)
        return;
    ++m_index;
    showCurrentEntry();
}

void TranslateWidget::showCurrentEntry()
{
    const TranslatEntry &entry = m_entries.at(m_index);
    m_previous->setVisible(m_index > 0);
    m_next->setVisible(m_index < m_entries.size() - 1);
    // Uses the stored answer. Going from entry 0 to 1 and back shows the known state of entry 0 at
    // once, and checkWord does not ask again if its check was answered.
    showNotebookState(entry.inNotebook);
    // An add may have been under way for the entry just left. checkWord drops that request, so its
    // reply will not enable the button again.
    m_addWord->setEnabled(true);
    m_title->setText(entry.queryWord);
    m_entryView->setEntry(entry);
    resizeViewToContent();
    m_area->verticalScrollBar()->setValue(0);
    checkWord();
}

void TranslateWidget::showNotebookState(bool inNotebook)
{
    m_viewWord->setVisible(inNotebook);
    m_addWord->setVisible(!inNotebook);
}

void TranslateWidget::checkWord()
{
    // Done even if no new check is needed. The handlers write their answer to the entry at
    // m_index, which is right because moving to another entry always drops the earlier request
    // here.
    cancelPending();
    if (!hasCurrentEntry() || m_entries.at(m_index).notebookChecked || !m_transport)
        return;
    const TranslatEntry &entry = m_entries.at(m_index);
    m_pending = m_transport->checkWord(entry.wordLegacyId, entry.queryWord, sourceLang(),
                                       toDictionaryLang(kTargetLang), this, "onCheck");
}

void TranslateWidget::onCheck(const kivqbase::Request &request, const kivqbase::Response &response)
{
    if (!takePending(request))
        return;
    // A missing status reads as 0 and counts as not in the notebook, and so does a failed request.
    // The entry is marked as checked either way, so the question is not repeated for it.
    const bool inNotebook = response.status == kivqbase::Response::Success
        && dataObject(response).value(QLatin1String("status")).toInt() == kInNotebook;
    if (hasCurrentEntry()) {
        m_entries[m_index].notebookChecked = true;
        m_entries[m_index].inNotebook = inNotebook;
    }
    showNotebookState(inNotebook);
}

void TranslateWidget::addNewWord()
{
    // Drops a check still under way, whose answer could otherwise arrive after the add and change
    // the buttons back.
    cancelPending();
    if (!hasCurrentEntry() || !m_transport)
        return;
    // Blocks a second click until the reply; onAddNewWord enables the button again on success and
    // on failure.
    m_addWord->setEnabled(false);
    const TranslatEntry &entry = m_entries.at(m_index);
    m_pending = m_transport->addNewWord(entry.wordLegacyId, entry.queryWord, sourceLang(),
                                        toDictionaryLang(kTargetLang), this, "onAddNewWord");
}

void TranslateWidget::onAddNewWord(const kivqbase::Request &request,
                                   const kivqbase::Response &response)
{
    if (!takePending(request))
        return;
    const QJsonObject data = dataObject(response);
    const int status = data.value(QLatin1String("status")).toInt();
    // Empty data has to be tested by itself: its missing status would read as 0, which passes
    // below as a word newly added.
    if (response.status != kivqbase::Response::Success || data.isEmpty() || status == kAddFailed) {
        kivqbase::ToastLabel::showMessage(tr("Error, try again"), this, kToastMs);
        m_addWord->setEnabled(true);
        return;
    }
    // A word that was there already gets a notice but is otherwise treated like one just added.
    if (status == kInNotebook)
        kivqbase::ToastLabel::showMessage(tr("Exist"), this, kToastMs);
    showNotebookState(true);
    if (hasCurrentEntry())
        m_entries[m_index].inNotebook = true;
    m_addWord->setEnabled(true);
}

void TranslateWidget::findWord()
{
    const QString word = hasCurrentEntry() ? m_entries.at(m_index).queryWord : m_text;
    // A dot segment would climb out of the language's path once the browser resolves it.
    if (word == QLatin1String(".") || word == QLatin1String(".."))
        return;
    const QString lang = sourceLang();
    // The site's path for the language: Japanese and English have their own, others use the code
    // itself, such as fr.
    const QString part = lang == QLatin1String("jp") ? QStringLiteral("jp/jc")
        : lang == QLatin1String("en")                ? QStringLiteral("w")
                                                     : lang;
    // The parts are joined as they are, so dictSiteUrl has to end with a slash. For English, the
    // word a b gives w/a%20b; a slash inside a word becomes %2F, so the word stays one path
    // segment.
    const QString link = m_player->serviceEnviorments()->currentLine().dictSiteUrl + part
        + QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(word));
    openLink(QUrl(link, QUrl::TolerantMode));
}

void TranslateWidget::viewWord()
{
    openLink(
        QUrl(m_player->serviceEnviorments()->currentLine().dictSiteUrl + QStringLiteral("scb/")));
}

void TranslateWidget::openLink(const QUrl &url)
{
    const bool web
        = url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
    // Both site buttons end here. The desktop would pick a program by the scheme, so a link that
    // is not http or https with a host is logged in redacted form and dropped.
    if (!url.isValid() || !web || url.host().isEmpty()) {
        kivqbase::logStream(2) << "kivplayer: link not opened:"
                               << kivcommon::redaction::url(url.toString());
        return;
    }
    QDesktopServices::openUrl(url);
}

void TranslateWidget::resizeViewToContent()
{
    // The size the viewport has without scroll bars, so the result does not depend on whether one
    // is showing now. It can be empty before the first layout, and then nothing is resized.
    const QSize viewport = m_area->maximumViewportSize();
    if (viewport.width() < 1 || viewport.height() < 1)
        return;
    int width = viewport.width();
    int height = m_entryView->heightForWidth(width);
    // Text that is too tall brings up the scroll bar, which narrows it and can make it taller
    // still. With a viewport of 300 by 200, a height of 260 at width 300 and a bar 17 wide, the
    // height is asked again for 283.
    if (height > viewport.height() && m_area->verticalScrollBar()) {
        width -= m_area->verticalScrollBar()->sizeHint().width();
        height = m_entryView->heightForWidth(width);
    }
    // heightForWidth returns -1 when the layout's height does not depend on its width.
    if (height < 0)
        height = m_entryView->sizeHint().height();
    m_entryView->setMinimumWidth(width);
    m_entryView->setMaximumHeight(qMax(height, viewport.height()));
    m_entryView->resize(width, height);
}

void TranslateWidget::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    m_background->resize(size());
    // Keeps the background behind the client frame.
    m_background->lower();
}

void TranslateWidget::hideEvent(QHideEvent *event)
{
    QFrame::hideEvent(event);
    // Also stops the audio, and a reply still on its way can no longer bring the popup back.
    cancel();
}

} // namespace kivqplayer
