package ratelimit

import (
	"fmt"
	"testing"
	"time"
)

func TestBucketsPerSource(t *testing.T) {
	now := time.Unix(0, 0)
	l := New(2, 3, 2)
	l.SetClock(func() time.Time { return now })
	steps := []struct {
		advance time.Duration
		key     string
		want    bool
	}{
		{0, "a", true}, {0, "a", true}, {0, "a", true}, {0, "a", false}, // burst of 3 spent
		{0, "b", true},                      // another source has its own bucket
		{0, "c", false},                     // table full, no bucket idle enough to drop
		{500 * time.Millisecond, "a", true}, // one token back after half a second at 2/s
		{0, "a", false},
		{2 * time.Second, "c", true}, // a and b refilled completely and were dropped for c
	}
	for i, s := range steps {
		now = now.Add(s.advance)
		if got := l.Allow(s.key); got != s.want {
			t.Fatalf("step %d (%s): got %v", i, s.key, got)
		}
	}
}

func TestFloodOfSourcesStaysBounded(t *testing.T) {
	l := New(1, 1, 100)
	for i := 0; i < 10000; i++ {
		l.Allow(fmt.Sprint("10.0.", i/256, ".", i%256))
	}
	if len(l.buckets) > 100 {
		t.Fatalf("%d buckets", len(l.buckets))
	}
}
