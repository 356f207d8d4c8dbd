#pragma once

// The example text record sheet of the writer's tests and the programs' tests, with
// the file both programs make of it.

namespace sheetconv::testing {

/// A header line and two records, with "/" runs, a Shift-JIS text and a negative extra.
inline constexpr char kExampleSheet[] =
    "#records\n12,header\n1,ab,c/d,e,f,g,h,i,2,3\n2/5,\x82\x77,q,r,s,t,u,v,-1,40\n";

/// The file made of kExampleSheet, as hexadecimal pairs for Hex.
inline constexpr char kExampleSheetBytes[] =
    "02 00 0c 00 01 00 03 00 61 62 00 04 00 63 0a 64 00 02 00 65 00 02 00 66 00 02 00 67 00 02 00 68 00"
    "02 00 69 00 02 00 03 00 02 00 03 00 82 77 00 02 00 71 00 02 00 72 00 02 00 73 00 02 00 74 00"
    "02 00 75 00 02 00 76 00 ff ff 28 00";

}  // namespace sheetconv::testing
