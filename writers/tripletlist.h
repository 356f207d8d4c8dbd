#pragma once

#include "frame/converter.h"

namespace sheetconv {

/// Writes a TripletListFile: counted triples, a counted value list, counted triples
/// and a closing pair, every value a 16-bit word.
bool WriteTripletList(Converter& converter, Output& out);

}  // namespace sheetconv
