#pragma once
// Draws the mask of a text or curve layer from its fields. The text and curve
// editors provide it; until one is installed a layer keeps its cleared mask.
namespace lumaro {

class Layer;

class LayerRenderer {
 public:
  virtual ~LayerRenderer() = default;
  virtual void RenderText(Layer& layer) { (void)layer; }
  virtual void RenderCurve(Layer& layer) { (void)layer; }
};

}  // namespace lumaro
