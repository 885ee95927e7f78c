#pragma once

namespace qcorvane {

// The tabs of the download page.
enum DownloadViewType { DownloadingView = 0, DownloadedView = 1 };

} // namespace qcorvane
