// Reads an archive description from JSON text, for the kwarchive command and
// data generators. Every key is optional and takes the writer's default:
//
// { "header":  { "format": 15, "gameName": "...", "displayName": "...", "configName": "...",
//                "gameId": 0, "lastInstanceId": 100000, "lastTileId": 10000000,
//                "major": 1, "windowWidth": 1920, "windowHeight": 1080, "optionFlags": 2291,
//                "steamAppId": 0, "debuggerPort": 6502, "roomOrder": [0, 1] },
//   "objects": [ { "name": "obj_player", "sprite": 3, "visible": true, "solid": false, "depth": 0,
//                  "persistent": false, "parent": -1, "mask": -1,
//                  "physics": { "enabled": true, "sensor": false, "shape": 1, "density": 0.5,
//                               "restitution": 0.1, "group": 0, "linearDamping": 0.1,
//                               "angularDamping": 0.1, "friction": 0.2, "awake": true,
//                               "kinematic": false, "points": [[0, 0], [16, 0]] },
//                  "events": [ { "type": 0, "subtype": 0, "code": 12 } ] }, null ],
//   "rooms":   [ { "name": "rm_forest", "caption": "", "width": 640, "height": 480, "speed": 30,
//                  "persistent": false, "colour": 12632256, "showColour": true, "creationCode": -1,
//                  "flags": 0, "physicsWorld": false, "gravity": [0, 10], "pixelsToMetres": 0.1,
//                  "backgrounds": [ { "visible": 1, "foreground": 0, "index": 2, "x": 0, "y": 0,
//                                     "tileH": 1, "tileV": 1, "speedH": 0, "speedV": 0, "stretch": 0 } ],
//                  "views": [ { "visible": 1, "viewX": 0, ..., "follow": -1 } ],
//                  "instances": [ { "x": 0, "y": 0, "object": 1, "id": 100001, "creationCode": -1,
//                                   "xScale": 1, "yScale": 1, "colour": 4294967295, "rotation": 0 } ],
//                  "tiles": [ { "x": 0, "y": 0, "background": 0, "sourceX": 0, "sourceY": 0,
//                               "width": 16, "height": 16, "depth": 0, "id": 10000001,
//                               "xScale": 1, "yScale": 1, "colour": 4294967295 } ] } ],
//   "scripts": [ { "name": "scr_shoot", "code": 0 } ],
//   "globalInitCodes": [ 5 ],
//   "strings": [ "extra text" ],
//   "sprites": [ { "name": "spr_player", "image": "player.png", "frames": 4, "originX": 16, "originY": 16,
//                  "precise": false, "separateMasks": false, "bboxMode": 0, "bbox": [0, 0, 31, 31] },
//                { "name": "spr_anim", "images": ["a0.png", "a1.gif"] } ],
//   "backgrounds": [ { "name": "bg_sky", "image": "sky.jpg" } ],
//   "fonts": [ { "name": "fnt_menu", "file": "menu.ttf", "size": 16, "first": 32, "last": 127,
//                "faceName": "Menu", "bold": false, "italic": false } ] }
//
// Image and font files are named relative to baseDir; sprites, backgrounds
// and fonts are packed onto texture pages when the archive is built.
//
// Backgrounds and views not listed keep their defaults (eight of each).
#pragma once

#include <string>

#include "tools/lib/archive_writer.h"

// False with a message in error when the text is not valid JSON or a value
// has the wrong type.
bool ArchiveJson_Parse(const std::string& text, ArchiveDescription* description, std::string* error,
                       const std::string& baseDir = "");
