// What the loopback device mixes: the falloff models at a table of
// distances and the pitch of an emitter, measured on the rendered samples.
#include "tests/audio/audio_fixture.h"

namespace {

}  // namespace

TEST_F(AudioTest, EachFalloffModelAtATableOfDistances)
{
    LoadWavSounds({2.0});
    const int32_t emitter = Audio_EmitterCreate();
    const float reference = 100, maximum = 1000;
    Audio_EmitterSetFalloff(emitter, reference, maximum, 1);

    auto measure = [&](float distance) {
        Audio_EmitterSetPosition(emitter, 0, 0, distance);
        const int32_t id = Audio_PlaySound(emitter, 0, 1, 1);
        Render(2048);  // let the gain settle
        const int32_t peak = Peak(Render(4096));
        Audio_StopVoice(Audio_FindVoiceByInstance(id), true);
        return peak;
    };
    Audio_SetFalloffModel(0);
    const double unattenuated = measure(100);
    ASSERT_GT(unattenuated, 1000);

    struct Model {
        int32_t model;
        double (*gain)(double d, double ref, double max);
    };
    const Model models[] = {
        {0, [](double, double, double) { return 1.0; }},
        {1, [](double d, double ref, double) { return ref / d; }},
        {2, [](double d, double ref, double) { return ref / d; }},
        {3, [](double d, double ref, double max) { return 1 - (d - ref) / (max - ref); }},
        {4, [](double d, double ref, double max) { return 1 - (d - ref) / (max - ref); }},
        {5, [](double d, double ref, double) { return std::pow(d / ref, -1.0); }},
        {6, [](double d, double ref, double) { return std::pow(d / ref, -1.0); }},
    };
    for (const Model& m : models) {
        Audio_SetFalloffModel(m.model);
        for (float distance : {100.0f, 200.0f, 400.0f, 800.0f}) {
            const double expected = m.gain(distance, reference, maximum);
            EXPECT_NEAR(measure(distance) / unattenuated, expected, 0.02)
                << "model " << m.model << " at " << distance;
        }
    }
}

TEST_F(AudioTest, AnEmittersPitchPlaysItsLiveVoicesHigher)
{
    LoadWavSounds({2.0}, 441.0);
    const int32_t emitter = Audio_EmitterCreate();
    Audio_PlaySound(emitter, 0, 1, 1);
    Render(2048);
    EXPECT_NEAR(Frequency(Render(kRate / 2)), 441.0, 6.0);
    Audio_EmitterSetPitch(emitter, 2.0f);
    Render(2048);
    EXPECT_NEAR(Frequency(Render(kRate / 2)), 882.0, 8.0);
}

TEST_F(AudioTest, MasterGainScalesTheMix)
{
    LoadWavSounds({2.0});
    Audio_PlaySoundSimple(0, 1, 1);
    Render(2048);
    const int32_t full = Peak(Render(4096));
    Audio_SetMasterGain(0, 0.5f);
    Render(2048);
    EXPECT_NEAR(Peak(Render(4096)) / double(full), 0.5, 0.02);
}
