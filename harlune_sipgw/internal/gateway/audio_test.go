package gateway

import (
	"bytes"
	"context"
	"math"
	"os"
	"os/exec"
	"path/filepath"
	"strconv"
	"strings"
	"testing"
	"time"

	"harlune/sipgw/internal/sipx"
)

// Audio through a whole call: baresip calls in as a provider's caller, playing a clip spoken
// by espeak-ng and recording what comes back; the SIP service is sipp echoing the audio.

func run(t *testing.T, timeout time.Duration, name string, args ...string) []byte {
	t.Helper()
	ctx, cancel := context.WithTimeout(context.Background(), timeout)
	defer cancel()
	cmd := exec.CommandContext(ctx, name, args...)
	var out bytes.Buffer
	cmd.Stdout, cmd.Stderr = &out, &out
	if err := cmd.Run(); err != nil {
		t.Fatalf("%s %v: %v\n%s", name, args, err, tail(out.String(), 3000))
	}
	return out.Bytes()
}

// spoken writes text spoken by espeak-ng in voice as a mono WAV file at rate, with half a
// second of silence around it (the call's audio starts as it is answered, and ends with the
// clip, when the echo's last packets are still on their way).
func spoken(t *testing.T, dir, voice, text string, rate int) string {
	t.Helper()
	raw, clip := filepath.Join(dir, "spoken.wav"), filepath.Join(dir, "clip.wav")
	run(t, 30*time.Second, "espeak-ng", "-v", voice, "-w", raw, text)
	run(t, 30*time.Second, "sox", raw, "-r", strconv.Itoa(rate), "-c", "1", "-b", "16", clip, "pad", "0.5", "0.5")
	return clip
}

// callThroughGateway plays clip into a call through the gateway to an echo and returns the
// recording of what came back. codec is baresip's codec name; pt and rtpmap the echo's answer.
func callThroughGateway(t *testing.T, clip, codec string, pt int, rtpmap string, seconds int) string {
	t.Helper()
	sipPort := freePort(t)
	echo := startSipp(t, "uas.xml", scenario{Challenge: 401, User: mediaUser, Pass: mediaPass, Line: "line7", Final: 200,
		Codec: pt, CodecName: rtpmap},
		"-t", "t1", "-p", strconv.Itoa(sipPort), "-mp", mediaPort(t), "-rtp_echo")
	echo.waitListening(t, "tcp", sipPort)
	gw := startGateway(t, sipx.Target{Transport: "tcp", Addr: "127.0.0.1:" + strconv.Itoa(sipPort)}, fixedLines{line7(freePort(t))})

	dir := t.TempDir()
	records := filepath.Join(dir, "records")
	if err := os.Mkdir(records, 0o700); err != nil {
		t.Fatal(err)
	}
	config := "sip_listen 127.0.0.1:" + strconv.Itoa(freePort(t)) + "\nnet_interface 127.0.0.1\n" +
		"audio_player aubridge,sink\naudio_alert aubridge,sink\naudio_source aufile," + clip + "\n" +
		"module_path /usr/lib/baresip/modules\nmodule g711.so\nmodule g722.so\nmodule aufile.so\nmodule aubridge.so\n" +
		"module sndfile.so\nmodule_app account.so\nmodule_app menu.so\nsnd_path " + records + "\n"
	accounts := "<sip:caller@127.0.0.1>;regint=0;audio_codecs=" + codec + "\n"
	for name, text := range map[string]string{"config": config, "accounts": accounts} {
		if err := os.WriteFile(filepath.Join(dir, name), []byte(text), 0o600); err != nil {
			t.Fatal(err)
		}
	}
	out := run(t, time.Duration(seconds+20)*time.Second, "baresip", "-f", dir,
		"-e", "/dial sip:"+lineNumber+"@"+gw.publicUDP(), "-t", strconv.Itoa(seconds))
	waitAll(t, map[string]*sippRun{"echo": echo})
	found, _ := filepath.Glob(filepath.Join(records, "*dec*.wav"))
	if len(found) != 1 {
		all, _ := filepath.Glob(filepath.Join(records, "*"))
		t.Fatalf("no recording of the call (%v):\n%s", all, tail(string(out), 3000))
	}
	return found[0]
}

// recognise runs pocketsphinx on a recording, listening for the given words only (synthetic
// speech is recognised reliably from a short vocabulary), and returns the words it heard.
func recognise(t *testing.T, wav string, vocabulary []string) []string {
	t.Helper()
	dir := t.TempDir()
	in := filepath.Join(dir, "in.wav")
	run(t, 30*time.Second, "sox", wav, "-r", "16000", "-c", "1", "-b", "16", in)
	const cmudict = "/usr/share/pocketsphinx/model/en-us/cmudict-en-us.dict"
	all, err := os.ReadFile(cmudict)
	if err != nil {
		t.Fatalf("pocketsphinx-en-us is needed: %v", err)
	}
	wanted := map[string]bool{}
	for _, w := range vocabulary {
		wanted[w] = true
	}
	var dict bytes.Buffer
	for _, line := range strings.Split(string(all), "\n") {
		head, _, _ := strings.Cut(line, " ")
		head, _, _ = strings.Cut(head, "(")
		if wanted[head] {
			dict.WriteString(line + "\n")
		}
	}
	grammar := "#JSGF V1.0;\ngrammar talk;\npublic <u> = <w>*;\n<w> = " + strings.Join(vocabulary, " | ") + " ;\n"
	files := map[string][]byte{"words.dict": dict.Bytes(), "words.gram": []byte(grammar)}
	for name, data := range files {
		if err := os.WriteFile(filepath.Join(dir, name), data, 0o600); err != nil {
			t.Fatal(err)
		}
	}
	ctx, cancel := context.WithTimeout(context.Background(), 60*time.Second)
	defer cancel()
	out, err := exec.CommandContext(ctx, "pocketsphinx_continuous", "-infile", in, "-jsgf", filepath.Join(dir, "words.gram"),
		"-dict", filepath.Join(dir, "words.dict"), "-wip", "1e-4", "-logfn", "/dev/null").Output()
	if err != nil {
		t.Fatalf("pocketsphinx: %v", err)
	}
	return strings.Fields(string(out))
}

func TestEnglishSpeechIsRecognisedAfterTheRoundTrip(t *testing.T) {
	sentence := "can you help me book a table for four at seven tomorrow evening"
	// The sentence's words among others a caller might say, so a wrong recording is heard as
	// other words rather than forced into the sentence.
	vocabulary := append(strings.Fields(sentence), "cancel", "delivery", "pizza", "order", "taxi", "weather",
		"hello", "thank", "three", "two", "ten", "morning", "saturday", "sunday", "number", "name", "open", "closed")
	clip := spoken(t, t.TempDir(), "en-us", sentence, 16000)
	rec := callThroughGateway(t, clip, "G722", 9, "G722/8000", 7)
	heard := recognise(t, rec, vocabulary)
	t.Logf("sent %q, heard %q", sentence, strings.Join(heard, " "))
	missing := []string{}
	for _, w := range []string{"book", "table", "four", "tomorrow", "evening"} {
		if !contains(heard, w) {
			missing = append(missing, w)
		}
	}
	if len(missing) > 1 {
		t.Errorf("the recording lacks %v", missing)
	}
}

func contains(words []string, w string) bool {
	for _, x := range words {
		if x == w {
			return true
		}
	}
	return false
}

// soxStat gives a recording's length (s) and RMS level (0 to 1) as sox measures them.
func soxStat(t *testing.T, wav string) (length, rms float64) {
	t.Helper()
	for _, line := range strings.Split(string(run(t, 30*time.Second, "sox", wav, "-n", "stat")), "\n") {
		name, value, ok := strings.Cut(line, ":")
		if !ok {
			continue
		}
		v, err := strconv.ParseFloat(strings.TrimSpace(value), 64)
		if err != nil || math.IsNaN(v) {
			v = 0 // sox writes "-nan" for an empty recording
		}
		switch strings.TrimSpace(name) {
		case "Length (seconds)":
			length = v
		case "RMS     amplitude":
			rms = v
		}
	}
	return length, rms
}

// samples reads a recording as 8 kHz mono samples through sox.
func samples(t *testing.T, wav string) []float64 {
	t.Helper()
	raw := run(t, 30*time.Second, "sox", wav, "-t", "raw", "-r", "8000", "-c", "1", "-b", "16", "-e", "signed-integer", "-L", "-")
	out := make([]float64, len(raw)/2)
	for i := range out {
		out[i] = float64(int16(uint16(raw[2*i]) | uint16(raw[2*i+1])<<8))
	}
	return out
}

// bestCorrelation is the highest normalised correlation of the clip with the recording, over
// the delays the call may add (up to maxLag samples).
func bestCorrelation(clip, rec []float64, maxLag int) float64 {
	energy := func(x []float64) float64 {
		e := 0.0
		for _, v := range x {
			e += v * v
		}
		return e
	}
	best := 0.0
	for lag := 0; lag <= maxLag && lag < len(rec); lag++ {
		n := len(clip)
		if len(rec)-lag < n {
			n = len(rec) - lag
		}
		dot := 0.0
		for i := 0; i < n; i++ {
			dot += clip[i] * rec[lag+i]
		}
		if d := energy(clip[:n]) * energy(rec[lag:lag+n]); d > 0 {
			if c := dot / math.Sqrt(d); c > best {
				best = c
			}
		}
	}
	return best
}

func TestPersianSpeechComesBackWholeOverPCMU(t *testing.T) {
	clip := spoken(t, t.TempDir(), "fa", "سلام، میز شما برای ساعت هفت امشب آماده است", 8000)
	rec := callThroughGateway(t, clip, "PCMU", 0, "PCMU/8000", 8)
	clipLen, clipRMS := soxStat(t, clip)
	recLen, recRMS := soxStat(t, rec)
	corr := bestCorrelation(samples(t, clip), samples(t, rec), 8000)
	t.Logf("clip %.2f s at RMS %.4f; recording %.2f s at RMS %.4f; correlation %.3f", clipLen, clipRMS, recLen, recRMS, corr)
	if recLen < clipLen-0.5 || recLen > clipLen+2 {
		t.Errorf("recording of %.2f s for a clip of %.2f s", recLen, clipLen)
	}
	if recRMS < clipRMS/2 || recRMS > clipRMS*2 {
		t.Errorf("recording level %.4f against the clip's %.4f", recRMS, clipRMS)
	}
	if corr < 0.9 {
		t.Errorf("the recording does not match the clip (correlation %.3f)", corr)
	}
}
