#include "recordingwindowmanager.h"

#include <cstdlib>
#include <utility>
#include <vector>

namespace {

template<typename Reply> using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

const xcb_screen_t *screenOf(xcb_connection_t *connection)
{
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
}

} // namespace

RecordingWindowManager::RecordingWindowManager()
    : m_connection(xcb_connect(nullptr, nullptr))
{
    const uint32_t redirect = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
    m_taken = !xcb_request_check(
        m_connection,
        xcb_change_window_attributes_checked(m_connection, screenOf(m_connection)->root,
                                             XCB_CW_EVENT_MASK, &redirect));
    m_events = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(m_connection),
                                                 QSocketNotifier::Read);
    QObject::connect(m_events.get(), &QSocketNotifier::activated, [this] { serve(); });
}

RecordingWindowManager::~RecordingWindowManager()
{
    xcb_disconnect(m_connection);
}

bool RecordingWindowManager::onTop(xcb_window_t window) const
{
    const Owned<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(m_connection,
                             xcb_query_tree(m_connection, screenOf(m_connection)->root), nullptr),
        &std::free);
    if (!tree)
        return false;
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    // Listed bottom to top: the last one shown is on top.
    for (int i = xcb_query_tree_children_length(tree.get()) - 1; i >= 0; --i) {
        const Owned<xcb_get_window_attributes_reply_t> shown(
            xcb_get_window_attributes_reply(
                m_connection, xcb_get_window_attributes(m_connection, children[i]), nullptr),
            &std::free);
        if (shown && shown->map_state == XCB_MAP_STATE_VIEWABLE)
            return children[i] == window;
    }
    return false;
}

void RecordingWindowManager::serve()
{
    while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
        const auto type = event->response_type & ~0x80;
        if (type == XCB_MAP_REQUEST) {
            const auto *request = reinterpret_cast<xcb_map_request_event_t *>(event);
            m_mapped << request->window;
            xcb_map_window(m_connection, request->window);
            if (onTop(request->window))
                m_mappedOnTop << request->window;
        } else if (type == XCB_CONFIGURE_REQUEST) {
            configureAsAsked(*reinterpret_cast<xcb_configure_request_event_t *>(event));
        }
        std::free(event);
    }
    xcb_flush(m_connection);
}

void RecordingWindowManager::configureAsAsked(const xcb_configure_request_event_t &request)
{
    // Each value the request names, in the order of their mask bits.
    const std::pair<uint16_t, uint32_t> asked[] = {
        { XCB_CONFIG_WINDOW_X, uint32_t(request.x) },
        { XCB_CONFIG_WINDOW_Y, uint32_t(request.y) },
        { XCB_CONFIG_WINDOW_WIDTH, request.width },
        { XCB_CONFIG_WINDOW_HEIGHT, request.height },
        { XCB_CONFIG_WINDOW_BORDER_WIDTH, request.border_width },
        { XCB_CONFIG_WINDOW_SIBLING, request.sibling },
        { XCB_CONFIG_WINDOW_STACK_MODE, request.stack_mode },
    };
    std::vector<uint32_t> values;
    for (const auto &[bit, value] : asked) {
        if (request.value_mask & bit)
            values.push_back(value);
    }
    xcb_configure_window(m_connection, request.window, request.value_mask, values.data());
}
