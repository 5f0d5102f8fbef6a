#pragma once

#include <string>
#include <vector>

namespace engine {

// The asset sets: the full one, made at the design resolution, and one at half its pixels per
// point in the folder "half" of each asset folder, for surfaces that show the design smaller.
// Both lay out the same in design points; a picture the half set lacks comes from the full one.
enum class AssetSet { Full, Half };

// Below this many surface pixels per design point the half set is used.
constexpr float kHalfSetBelowPixelsPerPoint = 0.75f;
constexpr const char* kHalfSetFolder = "half";
constexpr float kHalfSetPixelsPerPoint = 0.5f;

// The set for a surface that draws the design at pixelsPerPoint (Director::getViewScale).
AssetSet assetSetForScale(float pixelsPerPoint);
// "full" or "half".
const char* assetSetName(AssetSet set);
// Reads "full" or "half"; false for anything else.
bool parseAssetSet(const std::string& text, AssetSet* set);

// Makes the set the one assets are read from: the search paths become the asset folders (each
// preceded by its half folder, when that set is chosen and the folder has one) and the director's
// content scale factor the set's.
void useAssetSet(AssetSet set, const std::vector<std::string>& assetFolders);
// The set useAssetSet chose last (Full before any).
AssetSet currentAssetSet();

} // namespace engine
