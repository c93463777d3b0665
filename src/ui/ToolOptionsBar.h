#pragma once
// The panels of the tool options bar "工具选项栏": every control of every
// tool's panel, bound to the tool host's options. Only the panels of the
// current tool show. Each change of a control stores its value in the
// options and re-applies them (ToolHost::OptionsEdited); command buttons go
// to ToolHost::RunToolCommand and are enabled while the current tool can
// carry them out. After a change made with the mouse the active canvas view
// takes the keyboard focus back.
#include <QMap>
#include <QObject>
#include <QStringList>
#include <functional>
#include <vector>

#include "tools/OptionBoxRules.h"
#include "tools/ToolOptions.h"
#include "tools/ToolPanels.h"

class QAbstractButton;
class QAction;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSlider;
class QTimer;
class QToolBar;
class QWidget;

namespace lumaro {

class ColourSwatch;
class OptionSliderBox;
class ToolHost;

class ToolOptionsBar : public QObject {
  Q_OBJECT

 public:
  // How often the command buttons follow what the current tool can do.

  ToolOptionsBar(QToolBar& bar, ToolHost& host);
  ~ToolOptionsBar() override;

  // Shows the panels of the tool and hides the others.
  void ShowPanels(int toolId);
  // Rewrites every control from the host's options.
  void Refresh();
  // The six readouts of the measure panel: X, Y, W, H, A, D.
  void ShowMeasureReadouts(const QStringList& texts);
  // Enables the command buttons that the current tool carries out now; the
  // crop frame's panel shows beside the crop panel while a frame is open.
  void UpdateCommands();

  QToolBar& Bar() const { return bar_; }
  // The control with this id (the ids of the panels' controls), or null.
  QWidget* Control(int id) const { return controls_.value(id, nullptr); }
  bool PanelShown(ToolPanel panel) const;
  // The three brush pairs, which the brush preset window mirrors.
  OptionSliderBox* BrushPair(OptionBox box) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // A setting of the options read and written as a whole number (the index
  // of a radio button or drop-down entry, a check box's state).
  struct IntField {
    std::function<int(const ToolOptions&)> get;
    std::function<void(ToolOptions&, int)> set;
  };
  template <typename T>
  static IntField Field(T ToolOptions::*member) {
    return {[member](const ToolOptions& options) { return static_cast<int>(options.*member); },
            [member](ToolOptions& options, int value) { options.*member = static_cast<T>(value); }};
  }

  // The panels, one builder each (ToolOptionPanels.cpp).
  void BuildBrushPanel();
  void BuildSelectionModePanel();
  void BuildColourRangePanel();
  void BuildBucketOpacityPanel();
  void BuildGradientPanel();
  void BuildClonePanel();
  void BuildPatchPanel();
  void BuildToneRangePanel();
  void BuildSpongePanel();
  void BuildEyedropperPanel();
  void BuildMeasurePanel();
  void BuildZoomPanel();
  void BuildMovePanel();
  void BuildCropPanel();
  void BuildCropFramePanel();
  void BuildFreeTransformPanel();
  void BuildTextPanel();
  void BuildPenPanel();

  // Control makers; each binds its control and records it under its id.
  QHBoxLayout* AddPanel(ToolPanel panel);
  QLabel* Label(QHBoxLayout* row, const QString& text);
  std::vector<QRadioButton*> Radios(QHBoxLayout* row, std::initializer_list<std::pair<int, const char*>> buttons,
                                    IntField field, const QString& tooltip = QString());
  QAbstractButton* Check(QHBoxLayout* row, int id, const QString& text, bool ToolOptions::*member);
  QComboBox* Combo(QHBoxLayout* row, int id, const QStringList& entries, IntField field, int width = 0);
  QAbstractButton* CommandButton(QHBoxLayout* row, int id, const QString& text, const QString& tooltip = QString());
  // Binds a button of a command of the current tool (enabled while it can run).
  QAbstractButton* AddCommand(QHBoxLayout* row, int id, QAbstractButton* button);
  QLineEdit* TextBox(QHBoxLayout* row, int id, QString ToolOptions::*member, int width);
  ColourSwatch* Swatch(QHBoxLayout* row, int id, uint32_t ToolOptions::*member);
  // A box and its slider; a box id of 0 records no box.
  OptionSliderBox* Pair(QHBoxLayout* row, OptionBox kind, int boxId, int sliderId, int ToolOptions::*member,
                        bool readOnly);
  void Record(int id, QWidget* control);

  // The colour range box lost the focus.
  void CheckColourRangeBox();
  // Stores nothing; the options changed: apply them.
  void Apply();
  void ReturnFocus();

  QToolBar& bar_;
  ToolHost& host_;
  QMap<unsigned, QAction*> panels_;
  QMap<unsigned, QWidget*> panelWidgets_;
  QMap<int, QWidget*> controls_;
  QMap<int, QAbstractButton*> commandButtons_;
  std::vector<std::function<void()>> refreshers_;
  QMap<int, OptionSliderBox*> brushPairs_;  // by OptionBox
  std::vector<QLabel*> readouts_;
  unsigned shown_ = 0;
};

}  // namespace lumaro
