/*
 * Gives the start row away once: the first TakeStart empties start_, and later calls return
 * nothing.
 */
#include "document/OpenStep.h"

#include <utility>

namespace lumaro {

OpenStep::OpenStep(HistoryStart start, int index, QString name)
    : HistoryStep(start.selection, index, std::move(name)), start_(std::move(start)) {}

std::optional<HistoryStart> OpenStep::TakeStart() { return std::exchange(start_, std::nullopt); }

}  // namespace lumaro
