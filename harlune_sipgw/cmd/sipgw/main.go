// Command sipgw is the SIP gateway: it signs in to the business's phone providers and carries their calls
// to the local SIP service. Everything it needs comes from its HL_SIPGW_ environment variables.
package main

import (
	"context"
	"errors"
	"log"
	"net"
	"net/http"
	"os"
	"os/signal"
	"syscall"
	"time"

	"harlune/sipgw/internal/config"
	"harlune/sipgw/internal/ratelimit"
	"harlune/sipgw/internal/sipx"
)

func main() {
	logger := log.New(os.Stderr, "sipgw: ", log.LstdFlags)
	cfg, err := config.FromEnv()
	if err != nil {
		logger.Fatalf("configuration: %v", err)
	}
	logger.Printf("starting: %s", cfg)

	transport := sipx.New(sipx.Options{
		Logger:  logger,
		Limiter: ratelimit.New(20, 40, 10000),
		Handler: func(m *sipx.Message, src sipx.Source) {},
	})
	if cfg.SIPUDP != "" {
		if err := transport.ListenUDP(cfg.SIPUDP); err != nil {
			logger.Fatalf("SIP over UDP on %s: %v", cfg.SIPUDP, err)
		}
	}
	if cfg.SIPTCP != "" {
		if err := transport.ListenTCP(cfg.SIPTCP); err != nil {
			logger.Fatalf("SIP over TCP on %s: %v", cfg.SIPTCP, err)
		}
	}

	control, err := net.Listen("tcp", cfg.ControlListen)
	if err != nil {
		logger.Fatalf("control API on %s: %v", cfg.ControlListen, err)
	}
	mux := http.NewServeMux()
	mux.HandleFunc("/healthz", func(w http.ResponseWriter, r *http.Request) {
		w.Header().Set("Content-Type", "application/json")
		_, _ = w.Write([]byte(`{"ok":true}`))
	})
	server := &http.Server{Handler: mux, ReadHeaderTimeout: 5 * time.Second}
	go func() {
		if err := server.Serve(control); err != nil && !errors.Is(err, http.ErrServerClosed) {
			logger.Fatalf("control API: %v", err)
		}
	}()

	stop := make(chan os.Signal, 1)
	signal.Notify(stop, syscall.SIGTERM, syscall.SIGINT)
	<-stop
	logger.Printf("stopping")
	ctx, cancel := context.WithTimeout(context.Background(), 3*time.Second)
	defer cancel()
	_ = server.Shutdown(ctx)
	transport.Close()
}
