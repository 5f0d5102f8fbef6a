#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/Renderer.h"

namespace testing_support {

// Keeps every batch of a frame with copies of its vertices and indices, so the same frame can be
// handed to another backend as it was (textures are not retained: keep them alive meanwhile).
class BatchRecorder : public engine::RenderBackend {
public:
    struct Batch {
        engine::DrawBatch batch;
        std::vector<engine::Vertex> vertices;
        std::vector<std::uint16_t> indices;
    };
    void beginFrame() override { batches.clear(); }
    void drawBatch(const engine::DrawBatch& b) override {
        batches.push_back(Batch{b, std::vector<engine::Vertex>(b.vertices, b.vertices + b.vertexCount),
                                std::vector<std::uint16_t>(b.indices, b.indices + b.indexCount)});
    }
    // One frame of the recorded batches into the backend.
    void replay(engine::RenderBackend& into) {
        into.beginFrame();
        for (Batch& b : batches) {
            b.batch.vertices = b.vertices.data();
            b.batch.indices = b.indices.data();
            into.drawBatch(b.batch);
        }
        into.endFrame();
    }
    std::vector<Batch> batches;
};

} // namespace testing_support
