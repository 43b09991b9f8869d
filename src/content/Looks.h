// How each of the game's pieces looks: its mesh as vertex data and the marks it carries, by the name a
// piece's MeshRenderer gives. Every shape stands on its origin inside the unit box (x and z from -0.5
// to 0.5, y from 0 to 1) and is stretched to the renderer's size. Material 1, when a renderer gives
// none, is a light tint of material 0.
//
//   name            shape                                        material 0        material 1
//   block           chunky block with bevelled edges             stone             -
//   unit            rounded cube                                 body              -
//   player          rounded cube with two eyes on its front-top  body              eyes
//   star            upright five-pointed prism                   gold              -
//   teleporter      ring pad with a disc inside                  ring              inner disc
//   battery         upright capsule with a band                  body              glowing band
//   pad             disc with a raised rim                       disc              -
//   switch          round button in a floor plate                plate             button
//   spikes          three rows of three cones on a plate         metal             -
//   wall-base       thin plate under a spike wall                plate             -
//   block-base      the menu block's low base                    base              -
//   block-play      menu block top with a play triangle          top               glyph
//   block-select    menu block top with a grid of four squares   top               glyph
//   block-settings  menu block top with a gear                   top               glyph
//   ring, pip       the marks: rings on a pad, pips on a switch and on its walls' plates
#pragma once

namespace ws {
class MeshLibrary;
}

namespace ws::content {

// Adds every piece's look to the library, and every particle effect's (AddParticleLooks).
void AddLooks(MeshLibrary& library);
// The particle effects' looks (ParticleLooks.cpp).
void AddParticleLooks(MeshLibrary& library);

}  // namespace ws::content
