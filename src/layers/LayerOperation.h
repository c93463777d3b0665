#pragma once
// The commit of a row operation (an adjustment or a filter) to a layer.
#include "pixel/RowOperation.h"
#include "pixel/RowRanges.h"
#include "store/FileDynamicStore.h"

namespace lumaro {

class Layer;

// Every pixel of target becomes the operation's result for the same pixel of
// source, weighted by the selection mask when there is one: mask is an 8-bit
// record placed on the canvas, and a pixel outside it keeps its value. source
// and target are two 32-bit layers of the same size (target normally the
// working copy of an edit transaction), the mask is matched to source's
// place. The rows are shared out among workers threads with the same result
// as one. 1 on success; 0, with nothing written, when the layers do not fit
// together or their rows cannot be mapped; 0, with target unfinished, when
// the stop was asked for.
int ApplyToLayer(const RowOperation& operation, FileDynamicStore& store, const Layer& source, Layer& target,
                 const Layer* mask, int workers = kRowWorkers, const WorkStop* stop = nullptr);

}  // namespace lumaro
