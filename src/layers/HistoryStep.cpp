/*
 * Takes over the layer reference and row text that a history step keeps.
 */
#include "layers/HistoryStep.h"

#include "layers/Layer.h"

namespace lumaro {

HistoryStep::HistoryStep(LayerPtr layer, int index, QString name)
    : layer_(std::move(layer)), index_(index), name_(std::move(name)) {}

HistoryStep::~HistoryStep() = default;

}  // namespace lumaro
