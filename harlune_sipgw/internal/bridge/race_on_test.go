//go:build race

package bridge

// The race detector slows every memory access of the relay many times over, so its delay says nothing
// about the relay then; loss and order still count.
const raceDetector = true
