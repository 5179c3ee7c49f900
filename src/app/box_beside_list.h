#pragma once

#include <functional>

class DownloadSession;
class QObject;

// Runs `show`, which opens a modal box, at once; or, while the download list has rows that
// wait or run, just after the drain of the worker queue, so that the box does not hold the drain
// and the list goes on while it is open. `context` ends the wait if it goes first.
void show_box_beside_list(QObject* context, const DownloadSession& downloads,
                          const std::function<void()>& show);
