#pragma once
// IFragmentShade: a chart that can shade a fragment of its abscissa over the full plot
// height. The array selection shades the fragment being chosen on the chart of the array
// under the cursor through it, without knowing the chart widget (widgets/KVChart implements
// it).
//
//     if (auto* shade = dynamic_cast<rpgui::IFragmentShade*>(array->Link_Chart()))
//         shade->SetShadedRange(20, 40);
namespace rpgui {

class IFragmentShade {
  public:
    virtual ~IFragmentShade() = default;
    // Shades the band between two abscissas (in either order); one band at a time.
    virtual void SetShadedRange(double x1, double x2) = 0;
    virtual void ClearShadedRange() = 0;
};

}  // namespace rpgui
