/*
 * Feeds instances to BatchBuilder and checks the draws that Build groups them into. Each instance
 * carries a number in rows[3], so the tests can tell after sorting and merging which object ended
 * up where. A frame goes Add, Build, then reading Opaque, Transparent and Instances, where a
 * batch's first and count index into the shared Instances array.
 */
#include "platform/gl/BatchBuilder.h"

#include <gtest/gtest.h>

#include <map>

namespace korvex {
namespace {

InstanceData Tagged(float tag, const Color& colour = Color::White()) {
    InstanceData d{};
    d.rows[3] = tag;  // the x translation doubles as an id
    d.color = colour;
    return d;
}

TEST(BatchBuilder, OneDrawPerMeshAndLookWithEveryInstanceKept) {
    // A room of cars: 190 cars x 12 parts over 4 part meshes, each car painted differently.
    const int meshes[4] = {0, 1, 2, 3};
    BatchBuilder b;
    std::map<float, Color> expected;
    float tag = 0;
    for (int car = 0; car < 190; ++car) {
        Color paint{car / 190.0f, 0.5f, 1 - car / 190.0f, 1};
        for (int part = 0; part < 12; ++part) {
            BatchKey key;
            key.mesh = &meshes[part % 4];
            key.glossiness = part < 6 ? 0.3f : 0.8f;  // body and glass-like parts
            expected[tag] = paint;
            b.Add(key, Tagged(tag, paint), 10.0f + static_cast<float>(car));
            tag += 1;
        }
    }
    b.Build();
    // Parts 0..5 gloss 0.3 (4 meshes), parts 6..11 gloss 0.8 (4 meshes): 8 distinct keys.
    EXPECT_EQ(b.Opaque().size(), 8u);
    EXPECT_TRUE(b.Transparent().empty());
    std::size_t total = 0;
    for (const DrawBatch& batch : b.Opaque()) {
        for (std::size_t i = batch.first; i < batch.first + batch.count; ++i) {
            const InstanceData& d = b.Instances()[i];
            ASSERT_TRUE(expected.count(d.rows[3]));
            EXPECT_EQ(d.color, expected[d.rows[3]]) << "an instance lost its own colour";
            // Erasing each tag once seen makes a repeated instance fail the ASSERT above, and
            // leaves lost ones behind for the final empty check.
            expected.erase(d.rows[3]);
        }
        total += batch.count;
    }
    EXPECT_EQ(total, 190u * 12u);
    EXPECT_TRUE(expected.empty());
}

TEST(BatchBuilder, TransparentObjectsDrawFarToNearAfterTheOpaqueOnes) {
    int meshA = 0, meshB = 0;
    BatchKey a, b, solid;
    a.mesh = &meshA;
    a.transparent = true;
    b.mesh = &meshB;
    b.transparent = true;
    solid.mesh = &meshA;
    BatchBuilder builder;
    builder.Add(a, Tagged(1), 5);
    builder.Add(solid, Tagged(2), 1);
    builder.Add(b, Tagged(3), 50);
    builder.Add(a, Tagged(4), 40);
    builder.Add(a, Tagged(5), 30);
    builder.Build();
    ASSERT_EQ(builder.Opaque().size(), 1u);
    std::vector<float> order;
    for (const DrawBatch& batch : builder.Transparent()) {
        for (std::size_t i = 0; i < batch.count; ++i)
            order.push_back(builder.Instances()[batch.first + i].rows[3]);
    }
    // Distances 50, 40, 30 and 5 belong to tags 3, 4, 5 and 1, so the order differs from the order
    // of adding. Tag 2 is opaque and does not appear.
    EXPECT_EQ(order, (std::vector<float>{3, 4, 5, 1}));
    // Neighbours with the same key (4 and 5, then 1) share a draw.
    EXPECT_EQ(builder.Transparent().size(), 2u);
}

TEST(BatchBuilder, ClearStartsAnEmptyFrame) {
    int mesh = 0;
    BatchKey k;
    k.mesh = &mesh;
    BatchBuilder b;
    b.Add(k, Tagged(1), 0);
    b.Build();
    b.Clear();
    b.Build();
    EXPECT_TRUE(b.Opaque().empty());
    EXPECT_TRUE(b.Instances().empty());
}

}  // namespace
}  // namespace korvex
