// Script vertex buffers.
#pragma once

// Deletes the GPU copies of every frozen vertex buffer.
void InvalidateFrozenVBs();
