#pragma once
// The commit of a neighbourhood filter to a layer: the filter reads the old
// pixels of the target's whole rectangle (the source layer where it lies,
// nothing elsewhere, so a layer grown for a blur reads transparent pixels
// around it) and writes every pixel of the target; then, under a selection,
// each pixel is settled from the old and the new pixel and its selection value
// (0 outside the mask) by the filter's rule.
#include <functional>

#include "adjust/filters/FilterPlanes.h"
#include "pixel/WorkStop.h"
#include "store/FileDynamicStore.h"

namespace lumaro {

class Layer;

// rule(old, out, m) settles out; m is 0-100.
using SelectionRule = std::function<void(const uint8_t* old, uint8_t* out, int m)>;
// The filter over the old pixels; mask rows (storage order, one value per
// pixel; none when everything is selected) for filters that weigh the
// selection themselves.
using FilterKernel = std::function<void(const FilterPlanes& planes, const RowPlane<const uint8_t>& mask)>;

// source and target are 32-bit layers; target's rectangle holds source's
// (the same one unless the filter grows the layer). rule may be empty when
// the kernel has weighed the selection itself. 1 on success; 0 when the
// layers do not fit together or their rows cannot be mapped or the working
// memory cannot be had; 0, with target unfinished, when the stop was asked
// for (it is looked at before and after the kernel).
int ApplyFilterToLayer(FileDynamicStore& store, const Layer& source, Layer& target, const Layer* mask,
                       const FilterKernel& kernel, const SelectionRule& rule, const WorkStop* stop = nullptr);

// The rule of filters that weigh every byte the same: the new pixel moves from
// the old one by m percent.
void WeightAllBytes(const uint8_t* old, uint8_t* out, int m);

}  // namespace lumaro
