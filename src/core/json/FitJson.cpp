#include "core/json/FitJson.h"

#include <cctype>

namespace rp {

namespace {

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

void AddStatistics(TJson& j, const TFitStatistics& s) {
    j["method"] = MethodName(s.Method);
    j["evaluations"] = s.Evaluations;
    j["iterations"] = s.Iterations;
    j["converged"] = s.Converged;
    j["stop_text"] = s.Stop;
    j["mended"] = s.Mended;
    j["points"] = s.Points;
    j["parameters"] = s.FreeParameters;
    j["wssr"] = s.WSSR;
    j["chi2_red"] = s.Chi2Red;
    j["rp"] = s.Rp;
    j["rwp"] = s.Rwp;
}

TJson LineJson(const TLineResult& l) {
    TJson j;
    j["position"] = l.Position;
    j["height"] = l.Height;
    j["fwhm"] = l.Fwhm;
    j["area"] = l.Area;
    j["sigma_position"] = l.SigmaPosition;
    j["sigma_height"] = l.SigmaHeight;
    j["sigma_fwhm"] = l.SigmaFwhm;
    j["sigma_area"] = l.SigmaArea;
    for (size_t k = 2; k < l.Params.size(); ++k) {
        const std::string name = Lower(l.Params[k].Name);
        j[name] = l.Params[k].Value;
        j["sigma_" + name] = l.Params[k].Sigma;
    }
    TJson bound = TJson::array();
    for (const TParamEstimate& p : l.Params)
        if (p.AtBound) bound.push_back(Lower(p.Name));
    j["at_bound"] = bound;
    return j;
}

TJson SeriesRowJson(const TSeriesRow& r) {
    TJson j;
    j["index"] = r.Index;
    j["file"] = r.File;
    j["status"] = PatternStatusKey(r.Status);
    j["status_text"] = r.Message.empty() ? TJson() : TJson(r.Message);
    j["run_in"] = r.RunIn;
    j["lines"] = TJson::array();
    for (const TSeriesLine& l : r.Lines) {
        TJson line = {{"position", l.Position},
                      {"height", l.Height},
                      {"fwhm", l.Fwhm},
                      {"area", l.Area},
                      {"sigma_position", l.SigmaPosition},
                      {"sigma_height", l.SigmaHeight},
                      {"sigma_fwhm", l.SigmaFwhm},
                      {"sigma_area", l.SigmaArea}};
        for (const TSeriesValue& p : l.Params) {
            line[p.Name] = p.Value;
            line["sigma_" + p.Name] = p.Sigma;
        }
        j["lines"].push_back(line);
    }
    j["background"] = JsonNumbers(r.Background);
    j["sigma_background"] = JsonNumbers(r.SigmaBackground);
    j["wssr"] = r.Wssr;
    j["chi2_red"] = r.Chi2Red;
    j["rp"] = r.Rp;
    j["rwp"] = r.Rwp;
    j["points"] = r.Points;
    j["evaluations"] = r.Evaluations;
    return j;
}

}  // namespace rp
