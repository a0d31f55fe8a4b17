#pragma once

#include <string>

// Names of the scene objects that come many at a time. An object a field refers to is named after
// the field; an entry of a list field after the field's entry with its index ("block_12"), the
// cells by column and row ("cell_7_3"); and the parts of such an object after it
// ("cell_7_3_ground"), so that the names of the objects shown at the same time stay unique.
namespace korvex::SceneNames {

inline std::string Numbered(const std::string& stem, int index) {
    return stem + "_" + std::to_string(index);
}

inline std::string Cell(int column, int row) {
    return "cell_" + std::to_string(column) + "_" + std::to_string(row);
}

inline std::string Part(const std::string& owner, const std::string& part) {
    return owner + "_" + part;
}

}  // namespace korvex::SceneNames
