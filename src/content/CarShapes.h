#pragma once

#include "core/render/Mesh.h"

// The cars' bodies, modelled in the unit box of the painted body (x across, y up from -0.5 to
// the top of the bodywork at 0.5, z from the tail at -0.5 to the nose at 0.5) and scaled to each
// car's width, height and length. Every car of one shape shares its meshes, so a field of cars
// draws as a few instanced calls.
namespace korvex::CarShapes {

// Common cars are upright everyday shapes, rare ones low sports cars, epic ones wedge-shaped
// supercars and the special ones pointed racers.
enum class Shape { Sedan, Hatch, Pickup, Van, Coupe, Sport, HotHatch, Wedge, Racer };

struct Meshes {
    MeshPtr body;        // painted: the bodywork, the roof and the pillars
    MeshPtr glass;       // the windows, under the roof
    MeshPtr trim;        // dark: bumpers, grille, sills, wheel arches
    MeshPtr headlights;  // both front lamps
    MeshPtr taillights;  // both rear lamps, wide enough to read from the camera behind
    MeshPtr stripe;      // one racing stripe along the top, hood to tail
    MeshPtr twinStripes;
};

const Meshes& Of(Shape shape);

// A wheel in the unit cylinder along y (radius 0.5, width 1): the rubber, with a dark well
// inside, and the rim that sits in the well: spokes and hub, so that a turning wheel shows it.
MeshPtr Tyre();
MeshPtr Rim();

// The height of the top of the bodywork (without the cabin) at `z`, both in the unit box.
float DeckHeight(Shape shape, float z);
// The top of the cabin's roof in the unit box.
float RoofHeight(Shape shape);

}  // namespace korvex::CarShapes
