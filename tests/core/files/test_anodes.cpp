/*
 * Checks that the anode table gives wavelengths by atomic number, with chromium's as the fallback,
 * and takes new records at its end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/files/Anodes.h"

using namespace rp;

TEST(Anodes, LookupsByAtomicNumber) {
    EXPECT_EQ(GetLalfa1(29), 1.54051);
    EXPECT_EQ(GetLalfa2(29), 1.54433);
    EXPECT_EQ(GetLalfa1(42), 0.70926);
    EXPECT_EQ(GetLalfa2(47), 0.56378);
    // No match: chromium's values, without any message.
    for (int z : {0, 30, -1, 1000}) {
        EXPECT_EQ(GetLalfa1(z), 2.28962) << z;
        EXPECT_EQ(GetLalfa2(z), 2.29351) << z;
    }
}

TEST(Anodes, TableOrderAndAppending) {
    // What a combo box filled from the table lists: item texts and values.
    std::vector<std::string> names;
    std::vector<std::string> values;
    for (const TAnodeRec& r : Anodes()) {
        names.push_back(r.Name);
        values.push_back(std::to_string(r.Z));
    }
    // Records appended earlier in the same process are cut off here; a shorter table would be
    // padded with empty strings and fail the comparison.
    names.resize(7);
    values.resize(7);
    EXPECT_EQ(names, (std::vector<std::string>{"Cr", "Fe", "Co", "Ni", "Cu", "Mo", "Ag"}));
    EXPECT_EQ(values, (std::vector<std::string>{"24", "26", "27", "28", "29", "42", "47"}));

    // AddAnode changes the shared table and nothing here undoes it, so the size is checked
    // relatively.
    size_t before = Anodes().size();
    AddAnode("Wolfram", 74, 0.20901, 0.21382);
    ASSERT_EQ(Anodes().size(), before + 1);
    // The name keeps only its first two characters.
    EXPECT_EQ(Anodes().back().Name, "Wo");
    EXPECT_EQ(GetLalfa1(74), 0.20901);
    EXPECT_EQ(GetLalfa1(24), 2.28962);
}
