#pragma once

#include "widgetrecords.h"

namespace kivqplayer {

// What the runtime keeps in the learning records: the widget scores and whether the summary
// page has been reached. The facade's learning records derive from it.
class RuntimeRecords
{
public:
    RuntimeRecords() = default;
    RuntimeRecords(const RuntimeRecords &) = delete;
    RuntimeRecords &operator=(const RuntimeRecords &) = delete;
    virtual ~RuntimeRecords() = default;

    WidgetRecords &widgetRecords() { return m_widgets; }
    const WidgetRecords &widgetRecords() const { return m_widgets; }

    bool hasArrivedSummaryPage() const { return m_arrivedSummaryPage; }
    void setArrivedSummaryPage(bool arrived) { m_arrivedSummaryPage = arrived; }

private:
    WidgetRecords m_widgets;
    bool m_arrivedSummaryPage = false;
};

} // namespace kivqplayer
